/*
 * Sets up the scene and converts between its three measures of time: session samples, seconds
 * within an editor tab and movie frames. A selection yields the tabs the editor receives and
 * records where each one starts, and the later frame calculations rest on those starts, so a
 * selection has to come first. What Quillmar shows is read from the screen's pixels, while the
 * expected frame is worked out from the editor's playhead, so the two are independent.
 */
#include "tests/harness/Studio.h"

#include "QMCore/follow/BorderColor.h"
#include "QMCore/model/FirstRun.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace qm::testing {
namespace {

constexpr const char* pictureTitle = "Quillmar Picture";

std::int64_t samples(double seconds) {
    return roundedInt(seconds * Studio::sampleRate);
}

Path written(const StudioOptions& options, const Stage& stage) {
    const Path given(options.movieFile);
    Path file = given.isAbsolute() ? given : stage.folder() / options.movieFile;
    // The movie is written to the place on this machine that stands for the path, but the path
    // returned is the one programs on the stage use.
    options.movie.write(stage.places().onHost(file));
    return file;
}

ProToolsSession sessionOf(const StudioOptions& options, const Path& movieFile, const Stage& stage) {
    // Five significant digits turn 24000/1001 into "23.976" and 30000/1001 into "29.97". The start
    // counts timecode frames, so it uses the rounded rate: at 23.976 it is 3600 * 24 = 86400,
    // which reads 01:00:00:00.
    const double rate = options.movie.rate.perSecond();
    return ProToolsSession{.path = (stage.folder() / "Reel 1.ptx").string(),
                           .rate = fmt::format("{:.5g}", rate),
                           .sampleRate = Studio::sampleRate}
        .addTrack(
            {.name = "Dialog", .clips = {{"Take 1", samples(4), samples(9)}, {"Take 2", samples(13), samples(19)}}})
        .place({.path = movieFile.string(), .length = options.movie.frames, .start = 3600 * roundedInt(rate)},
               options.movieAt);
}

bool looksLike(const QColor& seen, BorderTint tint) {
    const BorderColor color = BorderColor::of(tint);
    // The distance over all three channels, each from 0 to 1. If only one channel differs, 0.02
    // allows about 5 steps of 255.
    return std::hypot(seen.redF() - color.red, seen.greenF() - color.green, seen.blueF() - color.blue) < 0.02;
}

} // namespace

// Members are built in the header's order: the movie is on disk before the session names it, and
// the session is complete before Pro Tools gets it.
Studio::Studio(StudioOptions options)
    : stage(options.stage), movie(options.movie), movieFile(written(options, stage)),
      session(sessionOf(options, movieFile, stage)), proTools(stage, session, options.proTools),
      editor(stage, options.editor), editorIsRX(!holds(options.editor, std::string("--as"))) {
    if (options.editorFrame)
        editor.place(*options.editorFrame);
    // emplace doesn't replace an entry, so a value the test gave for this key, or for the settings
    // below, wins.
    options.defaults.emplace(InstallPlace::suppressKey, true);
    if (options.settings)
        options.defaults.emplace(AppSettings::key, PropertyData{options.settings->encoded()});
    app.setDefaults(options.defaults);
}

void Studio::launch() {
    app.launch();
    const std::string on = app.waitForLog("  ON · ");
    controls.statusItem();
    // Quillmar watches RX's Connect folder from a queue of its own, once it is on. A send before that would count as
    // one that was already there.
    if (!editorIsRX || !editor.isRunning() || !contains(on, " RX true "))
        return;
    const Path connect(editor.tell("connect-folder"));
    // A missing folder ends the wait as well, since there is nothing to watch then.
    if (!eventually([&] { return app.watches(connect) || !std::filesystem::exists(connect.string()); }))
        throw std::runtime_error("Quillmar doesn't watch RX's Connect folder");
}

void Studio::waitForProxy() {
    if (!eventually([&] { return contains(app.log(), "PROXY · ready /"); }, 4 * patience))
        throw std::runtime_error("no proxy is made");
}

void Studio::start() {
    launch();
    waitForProxy();
}

AppSettings Studio::settings() const {
    const std::optional<PropertyValue> stored = lookUp(app.defaults(), AppSettings::key);
    return AppSettings::decode(stored ? std::optional(std::get<PropertyData>(*stored).bytes) : std::nullopt);
}

std::vector<Clip> Studio::select(std::size_t firstClip, std::size_t lastClip) {
    const ProToolsSession::Track& track = session.tracks.at(0);
    // Lets `select(1)` mean the second clip alone, although `lastClip` is 0 by default. The
    // selection is one range, so `select(0, 1)` runs from 4 to 19 s and includes the gap.
    lastClip = std::max(firstClip, lastClip);
    session.select(track.clips.at(firstClip).start, track.clips.at(lastClip).end);
    proTools.select(session.in, session.out);
    return selectedTabs();
}

std::vector<Clip> Studio::selectedTabs() {
    std::vector<Clip> tabs;
    tabStarts.clear();
    for (const ProToolsSession::Track& track : session.tracks)
        for (const ProToolsSession::Clip& clip : track.clips) {
            // Cuts the clip to the selection; a clip that lies outside or only touches it ends up
            // with a length of 0 or less and gets no tab.
            const std::int64_t start = std::max(clip.start, session.in);
            const std::int64_t length = std::min(clip.end, session.out) - start;
            if (!track.selected || length <= 0)
                continue;
            // For `select(0, 1)` the tabs hold 5 + 4 = 9 s and 6 + 4 = 10 s, or 432000 and 480000
            // frames, and start at 2 and 11 s. Both carry the stamp 192000, the start of the
            // selection and not of the clip.
            tabs.push_back({.frames = length + 2 * samples(handle), .channels = track.channels, .stamp = session.in});
            tabStarts.push_back(static_cast<double>(start) / sampleRate - handle);
        }
    return tabs;
}

void Studio::beginSend(std::size_t firstClip, std::size_t lastClip) {
    const std::vector<Clip> tabs = select(firstClip, lastClip);
    editor.activate();
    // The mark must precede the send, or lines the send causes could fall before it.
    app.markLog();
    editor.send(tabs);
}

void Studio::send(std::size_t firstClip, std::size_t lastClip) {
    beginSend(firstClip, lastClip);
    app.waitForLog("FOLLOW · ");
    app.waitForLog(" → tab ");
}

void Studio::sendBack() {
    editor.sendBack();
    app.waitForLog("SEND-BACK · ");
}

std::optional<ShownWindow> Studio::picture() {
    return stage.screen().window({.owner = app.pid(), .title = pictureTitle});
}

ShownWindow Studio::waitForPicture() {
    return stage.screen().waitForWindow({.owner = app.pid(), .title = pictureTitle});
}

void Studio::waitForNoPicture() {
    if (!eventually([&] { return !picture(); }))
        throw std::runtime_error("the picture doesn't go away");
}

std::optional<std::int64_t> Studio::frameOnScreen() {
    const std::optional<ShownWindow> window = picture();
    return window ? TestMovie::frameNumber(stage.screen().grab(window->content)) : std::nullopt;
}

std::optional<BorderTint> Studio::borderOnScreen() {
    if (const std::optional<ShownWindow> window = picture()) {
        // Samples one point in from the left edge, halfway down.
        const QColor seen = stage.screen().colorAt({window->content.x + 1, window->content.midY()});
        for (const BorderTint tint : {BorderTint::plain, BorderTint::clip, BorderTint::handle})
            if (looksLike(seen, tint))
                return tint;
    }
    return std::nullopt;
}

// Goes from tab time to session time, then subtracts where the movie's frame 0 would lie, even if
// the clip's beginning is trimmed off. Tabs count from 1. After `send()` the first tab starts at 2
// s, so second 3 is 5 s into the movie, which is frame 125 at 25 frames a second.
double Studio::movieSeconds(double seconds, std::int64_t tab) const {
    const ProToolsSession::VideoClip& clip = session.videoTrack.at(0);
    return tabStarts.at(tab - 1) + seconds - movie.startOf(clip.start - clip.offset);
}

// Rounding down also holds before the movie's start: a moment a quarter of a frame early is frame
// -1, not 0.
std::int64_t Studio::frameAt(double seconds, std::int64_t tab) const {
    // A moment on a frame's very edge belongs to that frame.
    return roundedInt(std::floor(movieSeconds(seconds, tab) * movie.rate.perSecond() + 1e-6));
}

double Studio::middleOfFrameAt(double seconds, std::int64_t tab) const {
    // Frame 125 at 25 frames a second has its middle at 5.02 s of the movie; with a tab that
    // starts at 2 s, that is 3.02 s in the tab.
    return movie.middleOf(frameAt(seconds, tab)) - movieSeconds(0, tab);
}

std::int64_t Studio::expectedFrame() {
    const TruePlayhead playhead = editor.playhead();
    return frameAt(playhead.seconds, must(playhead.tab));
}

std::optional<std::int64_t> Studio::awaitFrame(std::int64_t frame) {
    std::optional<std::int64_t> shown;
    // `shown` keeps the last reading, so after a timeout the caller gets the wrong frame, or none,
    // to show in its failure message.
    return eventually([&] { return (shown = frameOnScreen()) == frame; }) ? frame : shown;
}

std::optional<std::int64_t> Studio::frameAfterSeek(double seconds) {
    editor.seek(middleOfFrameAt(seconds, must(editor.playhead().tab)));
    // Asks the editor again instead of reusing `seconds`, so the awaited frame follows from where
    // the playhead really came to rest.
    return awaitFrame(expectedFrame());
}

} // namespace qm::testing
