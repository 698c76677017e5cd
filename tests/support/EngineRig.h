#pragma once

#include "QMHost/linux/ProcSystemInfo.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "Quillmar/engine/FollowEngine.h"
#include "tests/support/FakeAccessibility.h"
#include "tests/support/FakeActivities.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeInput.h"
#include "tests/support/FakeMidi.h"
#include "tests/support/FakeMovies.h"
#include "tests/support/FakeNoticePanel.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/FakePeers.h"
#include "tests/support/FakePictureWindow.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/ScratchFolder.h"

namespace qm::testing {

/// The real engine on simulated time, between a fake Pro Tools and a fake RX 11, with real files in a scratch home.
///
/// The session "Reel 1" runs at 25 frames a second from 01:00:00:00. Its 60 s movie lies on the video track at 5 s.
/// Two clips are selected, 10–14 s and 20–23 s, and are sent with handles of 2 s: so tab 1 begins 3 s into the movie,
/// and tab 2 begins 13 s into it. Pro Tools' video window is open, and the editor is in front, on tab 1 at 2.5 s.
/// Change the scene first, then call switchOn().
class EngineRig {
public:
    static constexpr const char* moviePath = "/Volumes/Media/Reel 1.mov";
    static constexpr TopLeftRect videoWindowBounds{100, 50, 640, 360};
    /// The same in the coordinates of our own windows.
    static constexpr BottomLeftRect videoWindowFrame{100, 670, 640, 360};
    static constexpr BottomLeftRect iconFrame{1700, 1056, 24, 24};

    EngineRig();
    ~EngineRig();

    ScratchFolder scratch;
    host::Places places = scratch.places();
    host::Bundle bundle{.path = scratch / "Quillmar.app"};
    FaultyFiles files;
    MemoryDefaults defaults;
    host::ManualScheduler scheduler;
    FakeWorkspace workspace;
    FakeDesktop desktop;
    FakeInput input;
    FakeAccessibility accessibility;
    FakeOpener opener;
    FakeMovies movies{files};
    FakeMidi midi;
    FakeActivities activities;
    host::ProcSystemInfo system;
    host::PosixProcessLauncher launcher;
    FakePeers peers{workspace, scheduler};
    FakePictureWindow window{scheduler};
    FakeNoticePanel placeBanner;
    FakeNoticePanel waitBanner;
    FakeNoticePanel linkBanner;
    FakeNoticePanel updatesBanner;

    FakeProToolsReader& proTools = *peers.proTools;
    FakeEditor& editor = peers.editor;
    host::RunningApplication proToolsApp;
    /// How often the engine has reported a change.
    int changes = 0;

    EngineHost services();
    /// Made, Off, at the first call.
    FollowEngine& engine();
    /// Drops the engine as a crash would; the next is a new run's.
    void kill() { engine_.reset(); }
    /// Also lets it read the session and make the proxy.
    void switchOn();
    void advance(double seconds) { scheduler.advance(seconds); }

    /// Writes the file, and gives it as Pro Tools lists it.
    MovieFile addMovie(const std::string& path, const FakeMovies::Movie& movie = {});
    /// Lines of Pro Tools' own log. The engine looks at it every ten seconds, and at a send.
    void logInProTools(std::string_view text);
    void logSessionOpened(std::string_view name);
    void logVideoTrack(std::string_view movie, std::int64_t frame);
    /// Pro Tools' Window menu with its Video item, as at the start; again after the application was removed.
    void addVideoMenu();
    bool videoWindowOpen() const { return videoWindow.has_value(); }
    /// Runs at each press of Window > Video, once the window has opened or closed.
    std::function<void()> videoPressed;
    /// Opens it there, or closes it, as the user would.
    void setVideoWindow(std::optional<TopLeftRect> bounds);

    /// The two clips with their handles.
    static ConnectSend twoClips();
    void report(const ConnectEvent& event, EditorKind kind = EditorKind::rx);
    /// A whole send or send-back, and the half second after it.
    void send(EditorKind kind = EditorKind::rx, const ConnectSend& tabs = twoClips());
    void sendBack(EditorKind kind = EditorKind::rx);
    /// Stops the editor there, and lets half a second pass.
    void park(std::int64_t tab, double clock);
    /// The editor plays on from where it stands.
    void play();
    /// Brings an application that is neither Pro Tools nor an editor to the front.
    void switchToAnotherApp();

    /// The log's lines, without their times, since it was last forgotten.
    std::vector<std::string> logLines() const;
    /// How many of them hold this text.
    std::int64_t logged(std::string_view text) const;
    void forgetLog() { linesForgotten += logLines().size(); }

private:
    std::optional<host::WindowNumber> videoWindow;
    TopLeftRect videoWindowPlace = videoWindowBounds;
    std::size_t linesForgotten = 0;
    std::unique_ptr<FollowEngine> engine_;
};

} // namespace qm::testing
