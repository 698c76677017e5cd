/*
 * Works out which linked movie a video track shows and where that movie's first frame falls on the
 * timeline. A placement is built by make, which settles the plain case of one linked movie;
 * telling then weighs the editor's file list, and at narrows the track to the clip under a
 * selection. These steps return new placements and leave the one they are called on unchanged. The
 * origin methods turn clip positions into frames or seconds, and factsLine puts everything known
 * into one line of text.
 */
#include "QMCore/session/VideoTrackPlacement.h"

#include "QMCore/model/Timecode.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Counted.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/RawValue.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <set>

namespace qm {

namespace {

using Placement = VideoTrackPlacement;
using Region = Placement::Region;
using Span = Placement::Span;
using Told = Placement::Told;
using Paths = std::vector<std::string>;

/// In the order of the cases.
constexpr std::array<std::string_view, 8> toldSentences = {
    "the only movie linked",
    "linked just before its clip first showed on the track",
    "its own timecode is where the clip puts its first frame",
    "its length is the clip's",
    "the only linked movie Pro Tools has online, and the clip fits inside it",
    "one of the identical copies linked; the first one online",
    "the movie of the clip under the selection",
    "the only linked movie as long as the clip under the selection"};

double secondsOf(std::int64_t frames, FrameRate rate) {
    return static_cast<double>(frames) * rate.frameSeconds();
}

// No movie and a movie without facts both give empty facts, so callers need only test the single
// fact they want.
Placement::MovieFacts factsOf(const Placement& placement, const std::optional<std::string>& movie) {
    return (movie ? lookUp(placement.facts, *movie) : std::nullopt).value_or(Placement::MovieFacts{});
}

// True for a track without clips.
bool holdsEveryClip(const Placement& placement, std::int64_t length) {
    return std::ranges::all_of(placement.regions, [&](const Region& region) { return length >= region.duration; });
}

// A movie of unknown length doesn't fit, whereas make lets one pass when it is the only movie
// linked.
bool fits(const Placement& placement, const std::string& movie) {
    const auto length = factsOf(placement, movie).length;
    return length && holdsEveryClip(placement, *length);
}

// None and several are treated alike: neither gives an answer.
std::optional<std::string> sole(const Paths& movies) {
    return movies.size() == 1 ? std::optional(movies.front()) : std::nullopt;
}

/// With this movie as the track's, or with none.
Placement naming(Placement placement, const std::optional<std::string>& movie, Told told) {
    // Rate, movie and reason change together, so a rate from an earlier movie can't linger. It is
    // cleared when the new movie has none.
    placement.movieRate = factsOf(placement, movie).rate;
    placement.trackMovie = movie;
    placement.told = movie ? std::optional(told) : std::nullopt;
    return placement;
}

// The pointer leads into the caller's list and is good only as long as that list is. Null means
// that no file has this path.
const MovieFile* fileOf(const std::string& movie, const std::vector<MovieFile>& files, std::string_view user) {
    return firstWhere(files, [&](const MovieFile& file) { return Placement::samePath(file.posixPath(), movie, user); });
}

Paths listedIn(const Paths& movies, const std::vector<MovieFile>& files, std::string_view user) {
    return filtered(movies, [&](const std::string& movie) { return fileOf(movie, files, user) != nullptr; });
}

/// The movies that are as long as a clip which begins with its movie's first frame.
Paths asLongAsAClip(const Placement& placement, const Paths& movies) {
    return filtered(movies, [&](const std::string& movie) {
        const auto length = factsOf(placement, movie).length;
        return std::ranges::any_of(placement.regions, [&](const Region& region) {
            // An unknown length equals no duration, so such a movie is never picked.
            return region.startFrame == 0 && region.duration == length;
        });
    });
}

std::optional<std::string> toldByLength(const Placement& placement, const Paths& listed) {
    const auto hasLength = [&](const std::string& movie) { return factsOf(placement, movie).length.has_value(); };
    // Every listed movie needs a known length, as one without could be the match too.
    if (listed.size() < 2 || !std::ranges::all_of(listed, hasLength))
        return std::nullopt;
    // The match must also hold the other clips. With clips of 1000 and 1500 frames, a movie of
    // 1000 may match the first but is dropped for the second.
    return sole(filtered(asLongAsAClip(placement, listed), [&](const auto& movie) { return fits(placement, movie); }));
}

// Mobs belong to clips by position, which can be relied on only when there are equally many.
bool mobsArePaired(const Placement& placement) {
    return placement.mobs.size() == placement.regions.size();
}

std::optional<std::string> movieOfRegion(const Placement& placement, std::size_t index) {
    return mobsArePaired(placement) ? lookUp(placement.paths, placement.mobs[index]) : std::nullopt;
}

/// The clip in which the selection starts, else the first that it reaches.
std::optional<std::size_t> regionUnder(const Placement& placement, Span selection) {
    // A selection that starts on a cut belongs to the later clip, however the seconds were rounded.
    const double start = selection.start + 0.000001;
    // Used for clips whose own movie has no known rate; the common rate exists only if the known
    // rates agree.
    const auto fallbackRate = placement.movieRate ? placement.movieRate : placement.commonRate();
    std::optional<std::size_t> firstReached;
    for (std::size_t index = 0; index < placement.regions.size(); ++index) {
        const auto ownRate = factsOf(placement, movieOfRegion(placement, index)).rate;
        const auto rate = ownRate ? ownRate : fallbackRate;
        // Without a rate the clip can't be placed in seconds, so it is passed over.
        if (!rate)
            continue;
        const Region& region = placement.regions[index];
        const Span span{secondsOf(region.start, *rate), secondsOf(saturatingAdd(region.start, region.duration), *rate)};
        // The end is exclusive. At 25 fps a clip at frame 250 with 100 frames covers 10 up to 14
        // seconds, and a selection from 14 belongs to whatever follows.
        if (span.start <= start && start < span.end)
            return index;
        // Only remembered, since a later clip may still contain the start. A selection from 9 to
        // 11 seconds reaches the clip above without starting in it.
        if (!firstReached && selection.end > span.start && selection.start < span.end)
            firstReached = index;
    }
    return firstReached;
}

std::string frameWords(std::int64_t frame, std::optional<FrameRate> rate) {
    if (!rate)
        return fmt::format("frame {}", frame);
    // A negative frame shows the timecode of frame 0, while the number in brackets keeps its sign.
    const Timecode timecode = Timecode::fromFrameIndex(std::max<std::int64_t>(frame, 0), *rate);
    return fmt::format("{} (frame {})", timecode.description(), frame);
}

std::string linkedMovieWords(const std::string& movie, const Placement::MovieFacts& facts, const MovieFile* file) {
    std::string_view listState = "not in Pro Tools' file list";
    if (file)
        listState = file->online ? "online" : "not online";
    return fmt::format("{}: own start {}, {}, {}", Path(movie).name(),
                       facts.start ? frameWords(*facts.start, facts.rate) : "not traced",
                       facts.length ? fmt::format("{} frames", *facts.length) : "length not traced", listState);
}

// The track's own movie comes first, then the placement's rate, then the first linked movie with a
// known one. This rate serves only the wording.
std::optional<FrameRate> rateForTrackWords(const Placement& placement) {
    if (const auto rate = factsOf(placement, placement.trackMovie).rate)
        return rate;
    if (placement.movieRate)
        return placement.movieRate;
    for (const std::string& movie : placement.movies)
        if (const auto rate = factsOf(placement, movie).rate)
            return rate;
    return std::nullopt;
}

std::string trackWords(const Placement& placement) {
    constexpr std::size_t mostShown = 3;
    const auto rate = rateForTrackWords(placement);
    std::vector<std::string> clips;
    for (const Region& region : placement.regions) {
        // Five clips give three descriptions and then "… (5 clips)", the number being the total
        // and not the remainder.
        if (clips.size() == mostShown) {
            clips.push_back(fmt::format("… ({} clips)", placement.regions.size()));
            break;
        }
        clips.push_back(
            fmt::format("first frame at {}, {} frames", frameWords(region.origin(), rate), region.duration));
        if (region.startFrame != 0)
            clips.back() += fmt::format(", {} into its movie", region.startFrame);
    }
    return clips.empty() ? "no clip on the track" : join(clips, "; ");
}

std::string trackMovieWords(const Placement& placement) {
    if (!placement.trackMovie)
        return placement.distinctMobs() > 1 ? "not known (clips of more than one movie)" : "not known";
    const std::string name = Path(*placement.trackMovie).name();
    return placement.told ? fmt::format("{} ({})", name, rawValue(*placement.told)) : name;
}

} // namespace

std::string_view rawValue(Told told) {
    return rowOf(toldSentences, told);
}

std::optional<Told> VideoTrackPlacement::toldFrom(std::string_view text) {
    // A sentence that isn't in the table gives the index past its end and so no value. The cast
    // holds only while the table follows the order of the cases.
    const auto index = static_cast<std::size_t>(std::ranges::find(toldSentences, text) - toldSentences.begin());
    return index < toldSentences.size() ? std::optional(static_cast<Told>(index)) : std::nullopt;
}

std::int64_t VideoTrackPlacement::Region::origin() const {
    // Where the movie's frame 0 would lie, even if the clip begins later in it: a clip at 1000
    // that starts 40 frames in gives 960. It can be negative.
    return saturatingSubtract(start, startFrame);
}

VideoTrackPlacement VideoTrackPlacement::make(VideoTrackPlacement fields) {
    // A movie that is already named is kept, along with its reason.
    if (fields.trackMovie)
        return fields;
    const auto only = sole(fields.movies);
    const auto length = factsOf(fields, only).length;
    // A known length must cover every clip, and the clips may not come from more than one mob. An
    // unknown length is no objection.
    if (only && (!length || holdsEveryClip(fields, *length)) && fields.distinctMobs() <= 1) {
        fields.trackMovie = only;
        // A reason given by the caller outranks the default one.
        fields.told = fields.told.value_or(Told::onlyLinked);
    } else {
        fields.told.reset();
    }
    return fields;
}

std::string VideoTrackPlacement::anonymous(std::string_view path, std::string_view user) {
    std::vector<std::string> pieces = split(path, "/");
    // "/Users/name/Movies/a.mov" becomes "/Users/~/Movies/a.mov". A path that ends at the home
    // folder has only three pieces and skips this step.
    if (pieces.size() > 3 && pieces[0].empty() && pieces[1] == "Users")
        pieces[2] = "~";
    const std::string homeless = join(pieces, "/");
    // The user's name can also occur further down the path, so it is replaced everywhere. An empty
    // name is skipped.
    return user.empty() ? homeless : replaceAll(homeless, user, "username");
}

bool VideoTrackPlacement::samePath(std::string_view a, std::string_view b, std::string_view user) {
    // Accented letters can be stored composed or decomposed, so both paths and the name are
    // brought to one form before comparing. Paths that differ only in the home folder's name count
    // as the same.
    const std::string name = nfc(user);
    return anonymous(nfc(a), name) == anonymous(nfc(b), name);
}

VideoTrackPlacement VideoTrackPlacement::telling(const std::vector<MovieFile>& online, std::string_view user) const {
    // Only a track whose clips share one known mob can be given a single movie here.
    if (trackMovie || distinctMobs() != 1 || regions.empty())
        return *this;
    const auto filesOnline = filtered(online, [](const MovieFile& file) { return file.online; });
    if (!copies.empty()) {
        const Paths copiesOnline = listedIn(copies, filesOnline, user);
        // The copies are identical, so the first will do when none is online.
        const std::string& copy = copiesOnline.empty() ? copies.front() : copiesOnline.front();
        if (fits(*this, copy))
            return naming(*this, copy, Told::copies);
    }
    if (const auto movie = sole(listedIn(movies, filesOnline, user)); movie && fits(*this, *movie))
        return naming(*this, movie, Told::online);
    // Asks the full list, with files that aren't online too, since length can tell movies apart
    // without them being open.
    if (const auto movie = toldByLength(*this, listedIn(movies, online, user)))
        return naming(*this, movie, Told::length);
    return *this;
}

VideoTrackPlacement VideoTrackPlacement::at(const std::optional<Span>& selection) const {
    // With a single clip there is nothing to narrow.
    const auto index = selection && regions.size() > 1 ? regionUnder(*this, *selection) : std::nullopt;
    if (!index)
        return *this;

    Placement narrowed = *this;
    narrowed.regions = {regions[*index]};
    const bool severalMovies = distinctMobs() > 1;
    // Length is asked only while the movie is in doubt. Paired mobs settle it for one movie, or
    // name the clip's own movie when there are several, and then length is needed only if that mob
    // has no path.
    bool askLength = severalMovies || !trackMovie;
    if (mobsArePaired(*this)) {
        if (severalMovies) {
            narrowed.mobs = {mobs[*index]};
            // Asks the full placement, because the index counts its clips and the narrowed one has
            // a single clip left.
            narrowed = naming(std::move(narrowed), movieOfRegion(*this, *index), Told::clip);
        }
        askLength = severalMovies && !narrowed.trackMovie;
    }
    if (const auto movie = askLength ? sole(asLongAsAClip(narrowed, movies)) : std::nullopt)
        return naming(std::move(narrowed), movie, Told::clipLength);
    return narrowed;
}

VideoTrackPlacement VideoTrackPlacement::at(const std::optional<Span>& selection, double sessionStart) const {
    // Clips count from the session's start: with a start of 3600 seconds, a selection from 3610 to
    // 3620 becomes 10 to 20.
    return selection ? at(Span{selection->start - sessionStart, selection->end - sessionStart}) : *this;
}

std::optional<FrameRate> VideoTrackPlacement::commonRate() const {
    std::optional<FrameRate> common;
    for (const auto& [path, known] : facts) {
        // Two different rates leave no common one; movies without a known rate are ignored.
        if (known.rate && common && known.rate != common)
            return std::nullopt;
        if (known.rate)
            common = known.rate;
    }
    return common;
}

std::optional<FrameRate> VideoTrackPlacement::rate(std::string_view movie, std::string_view user) const {
    // The placement's own rate wins over the facts of the movie asked for, and the common rate is
    // the last resort.
    if (movieRate)
        return movieRate;
    for (const auto& [path, known] : facts)
        if (known.rate && samePath(path, movie, user))
            return known.rate;
    return commonRate();
}

std::optional<std::int64_t> VideoTrackPlacement::origin() const {
    // Clips cut from one movie without shifting agree: one at 1000 from frame 0 and one at 1500
    // from frame 500 both have their origin at 1000. One that disagrees leaves the track without
    // an origin.
    const auto differs = [this](const Region& region) { return region.origin() != regions.front().origin(); };
    if (regions.empty() || std::ranges::any_of(regions, differs))
        return std::nullopt;
    return regions.front().origin();
}

std::optional<double> VideoTrackPlacement::originSeconds() const {
    const auto frames = origin();
    return frames && movieRate ? std::optional(secondsOf(*frames, *movieRate)) : std::nullopt;
}

std::optional<double> VideoTrackPlacement::firstFrameSeconds(FrameRate rate, double sessionStart) const {
    const auto frames = origin();
    // Frame 250 at 25 fps with a session start of 3600 seconds gives 3610. An origin before the
    // session's start gives nothing.
    return frames && *frames >= 0 ? std::optional(sessionStart + secondsOf(*frames, rate)) : std::nullopt;
}

bool VideoTrackPlacement::trimmed() const {
    return std::ranges::any_of(regions, [](const Region& region) { return region.startFrame != 0; });
}

std::int64_t VideoTrackPlacement::distinctMobs() const {
    // The set holds views into mobs and is gone once counted, so no string is copied.
    return std::ssize(std::set<std::string_view>(mobs.begin(), mobs.end()));
}

std::string VideoTrackPlacement::factsLine(const std::vector<MovieFile>& files, std::string_view user) const {
    std::vector<std::string> parts = {counted(movies.size(), "movie") + " linked"};
    for (const std::string& movie : movies)
        parts.push_back(linkedMovieWords(movie, factsOf(*this, movie), fileOf(movie, files, user)));
    parts.push_back("on the track: " + trackWords(*this));
    parts.push_back("its movie: " + trackMovieWords(*this));
    return join(parts, " · ");
}

} // namespace qm
