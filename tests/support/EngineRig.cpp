/*
 * Sets up a scene of fakes around a real engine and drives it on simulated time. The constructor
 * fills in the applications, the session, Pro Tools' log and the editor; the engine is built from
 * them at the first call of engine(), which leaves room to change the scene before. Events are
 * reported to the fake peers, and the scheduler then runs so that the engine can react before a
 * test looks at the outcome. What the engine wrote to its log is read back from the scratch home.
 */
#include "tests/support/EngineRig.h"

#include "QMCore/support/Posix.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm::testing {
namespace {

// In samples, and so also the sample rate: 10 * second is sample 480000.
constexpr std::int64_t second = 48000;
constexpr double moment = 0.5;
// 23 characters of date and time and two spaces make 25.
constexpr std::size_t logTimeLength = std::string_view("2025-03-01 12:00:00.000  ").size();

} // namespace

EngineRig::EngineRig() {
    // An ffmpeg that this machine happens to have would run in real time.
    for (const char* folder : {"/opt/homebrew/bin", "/usr/local/bin"})
        files.unreachable[Path(folder)] = posix::noSuchFile;

    // Comes before the menu and the window, since addVideoMenu() looks the application up by its
    // pid.
    proToolsApp = workspace.launch({.bundleID = "com.avid.ProTools", .name = "Pro Tools"});
    addVideoMenu();
    setVideoWindow(videoWindowBounds);
    const PTTrack dialog{"Dialog", {{"A", 10 * second, 14 * second}, {"B", 20 * second, 23 * second}}};
    proTools.session = {.session = "Reel 1",
                        .tcRate = "STCR_Fps25",
                        .inSample = 10 * second,
                        .outSample = 23 * second,
                        .info = {.tracks = {dialog}, .fades = {{}}, .sampleRate = second, .channelCounts = {1}},
                        .movies = {addMovie(moviePath)},
                        .proTools = "2024.10",
                        .sessionStart = "01:00:00:00",
                        .linkTrackAndEditSelection = true};
    logSessionOpened("Reel 1");
    // Frame 125 at 25 frames a second is 5 s into the session.
    logVideoTrack(moviePath, 125);

    editor.application = workspace.launch({.bundleID = "com.izotope.RX11", .name = "iZotope RX 11"});
    editor.snapshot = EditorSnapshot{.tab = "Pro Tools 1", .tabNumber = 1, .clock = 2.5};
    // Last, so that the editor and not Pro Tools is in front when the engine starts.
    workspace.activate(editor.application);
}

EngineRig::~EngineRig() = default;

EngineHost EngineRig::services() {
    return {scheduler, scheduler, files,  defaults, workspace, desktop,    input,  accessibility, system,
            opener,    launcher,  movies, movies,   midi,      activities, places, bundle};
}

FollowEngine& EngineRig::engine() {
    // After kill() this builds a new engine on the same fakes and files, which keep their state;
    // `changes` counts on as well.
    if (!engine_) {
        engine_ = std::make_unique<FollowEngine>(FollowEngine::Dependencies{
            services(), peers, window, {placeBanner, waitBanner, linkBanner, updatesBanner}});
        engine_->setOnChange([this] { ++changes; });
        engine_->setMenuBarIcon([] { return iconFrame; });
    }
    return *engine_;
}

void EngineRig::switchOn() {
    engine().setOn(true);
    scheduler.runUntilIdle();
}

MovieFile EngineRig::addMovie(const std::string& path, const FakeMovies::Movie& movie) {
    // The file is added under its path on the host, while the result keeps the path as Pro Tools
    // names it.
    movies.add(places.onHost(path), movie);
    return {.path = path, .online = true};
}

void EngineRig::logInProTools(std::string_view text) {
    // Each line starts with the simulated time, such as "12.500000" at 12.5 s.
    scratch.append(places.home / "Library/Logs/Avid/Pro_Tools_2025_03_01_12_00_00.txt",
                   fmt::format("{:.6f},00103,0033: {}\n", scheduler.uptime(), text));
}

void EngineRig::logSessionOpened(std::string_view name) {
    logInProTools("Timecode Rate: 25 Frame");
    logInProTools(fmt::format("Performing TCommand: TODocCommand - \"{}.ptx\"", name));
}

void EngineRig::logVideoTrack(std::string_view movie, std::int64_t frame) {
    logInProTools(fmt::format("UME_RequestLinkFileSource path: {}", movie));
    logInProTools("SendInfoForMob: editRate:25 tcStart:0 len:1500");
    logInProTools("ClientQ::Give: UME_StartOfPlaylist");
    logInProTools(
        fmt::format("UpdateVideoPlayList Sending entire region regionStart={} duration=1500 startframe=0", frame));
    logInProTools(fmt::format("Playlist Segment: MobID: {}", hexText(movie)));
    // 90'000 frames are one hour at 25 a second, the session's start, so frame 125 gives 90125, or
    // 01:00:05:00.
    logInProTools(fmt::format("Playlist Segment: tcStart: {} duration: 1500", 90'000 + frame));
    logInProTools("Playlist Segment: fileOffset: 0");
    logInProTools("Sending: UME_EndOfPlaylist");
}

void EngineRig::addVideoMenu() {
    standin::Element& bar = accessibility.application(proToolsApp.pid).add({{"AXRole", "AXMenuBar"}});
    standin::Element& item = bar.add({{"AXTitle", "Window"}}).add().add({{"AXTitle", "Video"}});
    // Worked out from the window's present state, so the mark also follows a window that
    // setVideoWindow() opened or closed directly.
    item.compute("AXMenuItemMarkChar", [this] { return std::string(videoWindowOpen() ? "✓" : ""); });
    item.onPress([this] {
        // Closing leaves videoWindowPlace as it was, so the next press opens the window where it
        // last stood.
        setVideoWindow(videoWindowOpen() ? std::nullopt : std::optional(videoWindowPlace));
        if (videoPressed)
            videoPressed();
    });
}

void EngineRig::setVideoWindow(std::optional<TopLeftRect> bounds) {
    // An open window is closed even when new bounds follow, so there is at most one, and a move
    // gives a new window number.
    if (const auto open = std::exchange(videoWindow, std::nullopt))
        desktop.close(*open);
    if (!bounds)
        return;
    videoWindowPlace = *bounds;
    videoWindow = desktop.show({.ownerName = "Avid Video Engine", .bounds = *bounds});
}

ConnectSend EngineRig::twoClips() {
    // Handles of 2 s on both sides turn the clip of 10–14 s into 8–16 s, which is 8 s, and that of
    // 20–23 s into 18–25 s, which is 7 s.
    return ConnectSend::of({{.tab = 1, .frames = 8 * second, .sampleRate = second, .channels = 1},
                            {.tab = 2, .frames = 7 * second, .sampleRate = second, .channels = 1}});
}

void EngineRig::report(const ConnectEvent& event, EditorKind kind) {
    peers.watchers.at(kind)->report(event);
    scheduler.runUntilIdle();
}

void EngineRig::send(EditorKind kind, const ConnectSend& tabs) {
    // Each report runs the scheduler until idle, so the start has been dealt with before the tabs
    // arrive.
    report(SendStarted{}, kind);
    report(tabs, kind);
    advance(moment);
}

void EngineRig::sendBack(EditorKind kind) {
    report(SendBackStarted{}, kind);
    // Only tab 1 comes back, with the same 8 s that twoClips() sent.
    report(SendBack{{{.tab = 1, .frames = 8 * second, .verdict = LengthVerdict{}}}}, kind);
    advance(moment);
}

void EngineRig::park(std::int64_t tab, double clock) {
    editor.snapshot = EditorSnapshot{.tab = fmt::format("Pro Tools {}", tab), .tabNumber = tab, .clock = clock};
    // Cleared so that the editor stands at the given clock while the half second passes.
    editor.playingSince.reset();
    advance(moment);
}

void EngineRig::play() {
    // Lets no time pass itself; advance() does that.
    editor.playingSince = scheduler.uptime();
}

void EngineRig::switchToAnotherApp() {
    workspace.activate({.pid = 77, .bundleID = "com.example.Notes", .name = "Notes"});
}

std::vector<std::string> EngineRig::logLines() const {
    std::vector<std::string> lines =
        splitDroppingEmpty(scratch.read(places.home / EventLog::standardFolder / EventLog::fileName), "\n");
    // Forgotten lines stay in the file and are skipped by count: with 5 forgotten and 3 more read,
    // forgetLog() makes it 8. This relies on the log only growing.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(linesForgotten));
    for (std::string& line : lines)
        line.erase(0, logTimeLength);
    return lines;
}

std::int64_t EngineRig::logged(std::string_view text) const {
    // Counts lines and not occurrences: a line that holds the text twice counts once.
    return std::ranges::count_if(logLines(), [&](const std::string& line) { return contains(line, text); });
}

} // namespace qm::testing
