/*
 * Turns the log's bytes into a running picture of the open session, its video track and the editor
 * transfers. feed() joins the chunks into whole lines, feedLines() counts them and lets the marker
 * search pick some out, and line() offers a picked line to the readers in turn. Between a
 * playlist's start and end its lines build up `pending`; playlistEnded() then hands the lists to
 * `movies`, which pairs media objects with linked files and returns the new placement. Links,
 * marks and rates explain lines that come later, so the log must be fed in order.
 */
#include "QMCore/protools/ProToolsTraceReader.h"

#include "QMCore/protools/TraceLine.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <algorithm>
#include <utility>

namespace qm {
namespace {

using TraceLine::after;
using TraceLine::integer;

namespace Marker {
constexpr const char* playlistStart = "Give: UME_StartOfPlaylist";
constexpr const char* playlistEnd = "Sending: UME_EndOfPlaylist";
constexpr const char* region = "UpdateVideoPlayList Sending entire region";
constexpr const char* link = "UME_RequestLinkFileSource path:";
constexpr const char* namedOpen = "ODocCommand - \"";
constexpr const char* unnamedOpen = "MakeProToolsDocForOpen command";
constexpr const char* close = "Closing session:";
constexpr const char* rate = "Timecode Rate: ";
constexpr const char* movieFacts = "SendInfoForMob: editRate:";
constexpr const char* segment = "Playlist Segment: ";
constexpr const char* deleting = "Progress: Deleting Tracks";
constexpr const char* playlistLoad = "SLnk_Messenger::UME_LoadPlaylist mobID:";
constexpr const char* loopPlay = "ClientQ::Give: SetLoopPlay";
constexpr const char* plugIn = "ConnectAAXHook.aaxplugin, ";
constexpr const char* menuItem = "Invoking menu item RX ";
} // namespace Marker

/// How soon, in line time, a playlist line follows the mark that explains it.
constexpr double deletionWindow = 3;
constexpr double loopWindow = 1;

// The window is half open and never looks back. With a mark at 10 and a window of 3, a time of
// 12.9 follows, while 13 and 9.9 don't. A missing time or mark means no.
bool follows(std::optional<double> time, std::optional<double> mark, double window) {
    return time && mark && *time >= *mark && *time - *mark < window;
}

/// Quicker than std::count, which looks at the bytes one by one.
std::int64_t lineFeeds(std::string_view bytes) {
    std::int64_t count = 0;
    for (std::size_t feed = bytes.find('\n'); feed != std::string_view::npos; feed = bytes.find('\n', feed + 1))
        ++count;
    return count;
}

} // namespace

// Lines without one of these texts never reach line(), so a new Marker that a reader tests for
// must be added here as well.
const std::vector<std::string>& ProToolsTraceReader::markers() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> texts{
            Marker::playlistStart, Marker::playlistEnd,  Marker::region,  Marker::link,       Marker::namedOpen,
            Marker::unnamedOpen,   Marker::close,        Marker::rate,    Marker::movieFacts, Marker::segment,
            Marker::deleting,      Marker::playlistLoad, Marker::loopPlay};
        append(texts, transferMarkers());
        return texts;
    }();
    return all;
}

const std::vector<std::string>& ProToolsTraceReader::transferMarkers() {
    static const std::vector<std::string> texts{"Performing TCommand: RX ", "Performing TCommand: SpectraLayers",
                                                "Performing TCommand: Acoustica", Marker::plugIn, Marker::menuItem};
    return texts;
}

const MarkerSearch& ProToolsTraceReader::wanted() {
    static const MarkerSearch search(markers());
    return search;
}

void ProToolsTraceReader::feed(std::string_view chunk) {
    if (const std::size_t firstFeed = chunk.find('\n'); firstFeed != std::string_view::npos) {
        const std::size_t lastFeed = chunk.rfind('\n');
        // With "a" left over, the chunk "b\nc\nd" gives "ab\n", then "c\n", and leaves "d" in
        // `partial`. The first line is handled apart so that just this one has to be copied
        // together. The exchange empties `partial`, or the old text would be fed again.
        feedLines(std::exchange(partial, {}).append(chunk.substr(0, firstFeed + 1)));
        feedLines(chunk.substr(firstFeed + 1, lastFeed - firstFeed));
        chunk.remove_prefix(lastFeed + 1);
    }
    partial += chunk;
}

void ProToolsTraceReader::feedLines(std::string_view wholeLines) {
    // Counted before the search, so that lines without a marker are included.
    lines_ += lineFeeds(wholeLines);
    for (const std::string_view bytes : wanted().lines(wholeLines))
        line(repairedUtf8(bytes));
}

void ProToolsTraceReader::line(std::string_view text) {
    // The first reader that claims a line keeps the others from seeing it.
    if (!transferLine(text) && !videoTrackLine(text) && !movieLine(text))
        sessionLine(text);
}

bool ProToolsTraceReader::transferLine(std::string_view text) {
    if (const auto name = TraceLine::transferName(text)) {
        ++transfers_[*name];
        ++transferCount_;
        return true;
    }
    // Claimed but not counted: transfers_ and transferCount_ rise just for the performed command
    // above.
    if (contains(text, Marker::menuItem))
        return true;
    if (!contains(text, Marker::plugIn))
        return false;
    if (const auto name = TraceLine::connectPlugIn(text); name && !holds(connectPlugIns_, *name))
        connectPlugIns_.push_back(*name);
    return true;
}

bool ProToolsTraceReader::videoTrackLine(std::string_view text) {
    // A time that can't be read clears the mark, so an older mark can't explain a later playlist
    // line.
    if (contains(text, Marker::deleting))
        deletingAt = TraceLine::time(text);
    else if (contains(text, Marker::loopPlay))
        loopPlayAt = TraceLine::time(text);
    else if (contains(text, Marker::playlistLoad))
        playlistLoaded(TraceLine::time(text));
    else if (const auto segmentText = after(text, Marker::segment))
        segment(*segmentText);
    else if (const auto regionText = after(text, Marker::region))
        region(*regionText);
    else if (contains(text, "ClientQ::Give: UME_StartOfPlaylist"))
        playlistStarted(TraceLine::time(text));
    else if (contains(text, Marker::playlistEnd))
        playlistEnded();
    else
        return false;
    return true;
}

bool ProToolsTraceReader::movieLine(std::string_view text) {
    if (const auto rest = after(text, Marker::link)) {
        if (const std::string path = trimSpacesAndNewlines(*rest); !path.empty())
            movies.link(path);
        return true;
    }
    const auto rest = after(text, Marker::movieFacts);
    if (!rest)
        return false;
    // The digits must stand right behind the marker. Without a readable rate the line is claimed
    // but changes nothing; with one, a missing start or length goes in as absent and removes the
    // value known before.
    if (const auto fps = parseDouble(rest->substr(0, rest->find_first_not_of(".0123456789"))))
        movies.describeLatest(
            {.rate = FrameRate::fromFps(*fps), .start = integer(*rest, "tcStart:"), .length = integer(*rest, "len:")});
    return true;
}

void ProToolsTraceReader::sessionLine(std::string_view text) {
    if (const auto name = after(text, Marker::namedOpen); name && contains(text, "Performing TCommand: T")) {
        sessionOpened(*name);
    } else if (contains(text, Marker::unnamedOpen)) {
        // An opening without a name counts too, but it clears the video track just when no named
        // session is open.
        ++opens_;
        if (!session_)
            forgetVideoTrack();
    } else if (contains(text, Marker::close)) {
        // timecodeRate_ stays for now; the next named opening decides whether it is dropped.
        session_.reset();
        forgetVideoTrack();
        movies.forgetLinks();
    } else if (const auto rate = after(text, Marker::rate)) {
        timecodeRate_ = FrameRate::fromTrace(*rate);
        rateSinceOpen = true;
    }
}

/// A deleted video track sends no playlist: it only shows as a load soon after the deletion.
void ProToolsTraceReader::playlistLoaded(std::optional<double> time) {
    // Taken even when the load comes too late, so one deletion can explain at most one load.
    const auto mark = std::exchange(deletingAt, std::nullopt);
    if (!follows(time, mark, deletionWindow) || !placement_ || placement_->regions.empty())
        return;
    // Built without make(): the one movie linked is no longer on a track.
    placement_ = VideoTrackPlacement{.movies = placement_->movies, .facts = placement_->facts};
    ++trackDeletions_;
}

void ProToolsTraceReader::playlistStarted(std::optional<double> time) {
    // Replaces a playlist that never got its end line. The loop mark is consumed here whether or
    // not it is recent enough.
    pending = Playlist{.pendingIsLoop = follows(time, std::exchange(loopPlayAt, std::nullopt), loopWindow)};
}

void ProToolsTraceReader::segment(std::string_view rest) {
    constexpr std::string_view mobKey = "MobID: ";
    if (!pending)
        return;
    // One segment is spread over several lines: a MobID line adds the entry, and later lines fill
    // in the last entry's start, duration and offset.
    auto& segments = pending->pendingSegments;
    if (rest.starts_with(mobKey)) {
        const std::string mob = trimSpacesAndNewlines(rest.substr(mobKey.size()));
        // Filler gets an entry with an empty mob, so that the lines which describe it don't
        // overwrite the movie segment before it.
        segments.push_back({.mob = mob == "FILLER" ? "" : mob});
    } else if (segments.empty()) {
        return;
    } else if (const auto start = integer(rest, "tcStart: ")) {
        segments.back().start = start;
        segments.back().duration = integer(rest, "duration: ");
    } else if (const auto offset = integer(rest, "fileOffset: ")) {
        segments.back().offset = offset;
    }
}

void ProToolsTraceReader::region(std::string_view rest) {
    const auto start = integer(rest, "regionStart=");
    const auto duration = integer(rest, "duration=");
    const auto startFrame = integer(rest, "startframe=");
    // A region counts only inside a playlist and with all three numbers; there is no sensible
    // default for a missing one.
    if (pending && start && duration && startFrame)
        pending->pendingRegions.push_back({.start = *start, .duration = *duration, .startFrame = *startFrame});
}

void ProToolsTraceReader::playlistEnded() {
    std::optional<Playlist> list = std::exchange(pending, std::nullopt);
    if (!list)
        return;
    // A list that names a movie but has no regions is taken for loop playback even without the
    // mark, and the placement stays as it was. A list with neither regions nor movies does go
    // through and leaves a placement without regions.
    const bool namesMovie =
        std::ranges::any_of(list->pendingSegments, [](const auto& segment) { return !segment.mob.empty(); });
    if (list->pendingIsLoop || (list->pendingRegions.empty() && namesMovie))
        ++loopLists_;
    else
        placement_ = movies.learnPlaylist(std::move(list->pendingRegions), std::move(list->pendingSegments));
}

void ProToolsTraceReader::sessionOpened(std::string_view rest) {
    // Without a closing quote, find() gives npos and the whole rest becomes the name.
    session_ = rest.substr(0, rest.find('"'));
    ++opens_;
    forgetVideoTrack();
    movies.forgetLinks();
    // A rate logged since the last named opening belongs to this session and stays. Otherwise the
    // rate is the previous session's and is dropped. The flag is reset either way.
    if (!std::exchange(rateSinceOpen, false))
        timecodeRate_.reset();
}

void ProToolsTraceReader::forgetVideoTrack() {
    placement_.reset();
    pending.reset();
}

} // namespace qm
