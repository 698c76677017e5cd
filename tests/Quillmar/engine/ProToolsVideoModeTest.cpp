/*
 * Drives Pro Tools' own video picture from a simulated audio editor, then checks which frames Pro
 * Tools was sent, what was logged and whether its video window is open. A send turns writes on and
 * sends frame times; an ending stops them, puts the picture back on Pro Tools' cursor and turns
 * writes off, which the log calls the hand-back. Alongside runs the question of who opened the
 * video window: one opened for a send is closed afterwards, one the user opened stays. Time is
 * simulated, so pending work happens as a test advances the clock or runs the scheduler, and
 * holding the work queue puts several requests in flight together.
 */
#include "QMHost/PropertyList.h"
#include "tests/Quillmar/engine/EngineTest.h"
#include "tests/support/Must.h"

#include <fmt/core.h>

#include <limits>

namespace qm::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Tests hold this queue to keep requests waiting, then release it to see how an overtaken one is
// treated.
const std::string workQueue = "Quillmar.work";
// In microseconds: the frame under the editor's playhead, and the one under Pro Tools' own cursor.
constexpr std::int64_t editorFrame = 3'610'480'000;
// The fixture's cursor is at sample 48,000, which the log gives as 01:00:01:00, one second past
// the session's start: 3,601 s, or frame 3,601 × 25 = 90,025. The editor's frame is 3,610.48 s,
// which is 01:00:10:12 at 25 frames per second.
constexpr std::int64_t cursorFrame = 3'601'000'000;

// Starts with the setting on, a Pro Tools new enough to be driven and a cursor away from the
// editor's playhead. The two positions must differ, because the tests tell following from handing
// back by which frame was sent last.
class ProToolsVideoDriving : public EngineTest {
protected:
    ProToolsVideoDriving() {
        // Driving needs 2025.06 or later, so this is the lowest version that works;
        // AnOldProToolsGetsOurOwnPicture goes below it with 2025.3.
        proTools.version = PTSLVersion{2025, 6, 0};
        proTools.cursorSample = 48'000;
        set(&AppSettings::proToolsVideo, true);
    }

    const ProToolsVideoMode& mode() { return engine().modes().proToolsVideo; }
    // Gives the last frame time sent to Pro Tools. With nothing sent it is -1, which equals
    // neither frame, so a check fails cleanly instead of reading the back of an empty list.
    std::int64_t shown() const { return proTools.videoUpdates().empty() ? -1 : proTools.videoUpdates().back(); }

    // Writes the bundle's Info.plist before the launch, so that the version is there to be read
    // once the engine is seen running. Method3WaitsForItsEngineAndReportsFastScrub finds that
    // version in the log.
    void launchVideoEngine() {
        const Path application = scratch / "Engine.app";
        scratch.write(application / "Contents/Info.plist",
                      must(host::PropertyList::edited("", "CFBundleShortVersionString", std::string("25.6.0.497"))));
        workspace.launch({.bundleID = "com.avid.AvidVideoEngine", .bundlePath = application});
    }
    // Appends one line to the engine's log, stamped with the scheduler's simulated time rather
    // than the real clock, so that it fits the moment the test has reached. The three zeros after
    // the milliseconds fill the stamp up to microseconds.
    void logInVideoEngine(const std::string& text) {
        const std::string stamp = scheduler.local(scheduler.now()).format("HH:mm:ss.SSS000 ");
        scratch.append(places.home / "Library/Logs/Avid/Pro_Tools_Video_1.LOG", stamp + text + "\n");
    }
};

TEST_F(ProToolsVideoDriving, FollowsTheEditorOnTheSessionsTimelineAndHandsBackAfterTheRender) {
    switchOn();
    // Being switched on is not enough to drive: until a send, the line only announces the method
    // and writes stay off.
    EXPECT_EQ(mode().proToolsVideoLine(), "Pro Tools' video: at the next send · 25: best effort, Method 1");
    EXPECT_FALSE(proTools.writesOn());
    send();
    EXPECT_THAT(proTools.videoUpdates(), ElementsAre(editorFrame));
    // While Pro Tools shows the picture, the app's own window stays hidden and no proxy is
    // requested.
    EXPECT_FALSE(window.isVisible());
    EXPECT_THAT(movies.requests, IsEmpty());
    EXPECT_THAT(activities.held, ElementsAre("Pro Tools' video follows the editor"));
    EXPECT_EQ(logged("PRO TOOLS VIDEO · driving · RX · 25: best effort, Method 1 · playback Method 1, one locate per "
                     "frame (Method 1) · video engine not running · engine log not read · session starts at "
                     "01:00:00:00 (not 00:00:00:00: untested) · this app's picture set aside, no proxy"),
              1);

    // Someone may have moved Pro Tools' picture while the editor was behind.
    workspace.activate(proToolsApp);
    advance(1);
    // The playhead hasn't moved, yet coming back to the editor must send the same frame again,
    // hence two equal entries.
    workspace.activate(editor.application);
    advance(1);
    EXPECT_THAT(proTools.videoUpdates(), ElementsAre(editorFrame, editorFrame));

    play();
    advance(2);
    // After two seconds of playback the last frame may lie 2.00 to 2.08 s past the start: one
    // frame of 40 ms either side of 2.04 s.
    EXPECT_NEAR(shown(), editorFrame + 2'040'000, 40'000);

    // From here the editor is no longer followed, but writes must stay on until the render lands,
    // because the hand-back still has to move Pro Tools' picture to its cursor.
    report(SendBackStarted{});
    const auto updates = proTools.videoUpdates();
    advance(5);
    EXPECT_EQ(proTools.videoUpdates(), updates);
    EXPECT_TRUE(proTools.writesOn());
    report(SendBack{});
    EXPECT_EQ(shown(), cursorFrame);
    EXPECT_FALSE(proTools.writesOn());
    EXPECT_THAT(activities.held, IsEmpty());
    EXPECT_TRUE(loggedInOrder({"no longer driven (sent back) · 25: best effort, Method 1",
                               "hand-back (sent back; the render landed) · Pro Tools' picture on its own cursor, "
                               "01:00:01:00 (frame 90025)"}));
    // Goes past the 15 s limit for a render that never shows up, to prove that the limit doesn't
    // cause a second hand-back after the first.
    advance(20);
    EXPECT_EQ(logged("hand-back"), 1);
}

// Runs one full follow for each way a send can end. Every round starts with the window closed, so
// the send has to open it, and the ending must then move the picture to the cursor, log its reason
// once, turn writes off and close the window.
TEST_F(ProToolsVideoDriving, EveryEndHandsBackOnceAndClosesTheWindowThatWeOpened) {
    struct Ending {
        std::string reason;
        std::function<void()> act;
        /// Seconds until it has been handed back; absent when the caller has waited for it.
        std::optional<double> after = 0;
    };
    // Used alone it leaves the send-back without a render, which ends after 15 s. Followed by Off
    // or quit it checks that those don't wait for the render and that the reason logged is theirs.
    const auto beginSendBack = [&] { report(SendBackStarted{}); };
    const std::vector<Ending> endings = {{"Clear This Send's Picture", [&] { engine().clearSend(); }},
                                         {"the send ended", [&] { report(SendStarted{}); }},
                                         {"sent back; no render seen within 15 s", beginSendBack, 15},
                                         {"Off", [&] { engine().setOn(false); }, std::nullopt},
                                         {"Off", [&] { beginSendBack(), engine().setOn(false); }, std::nullopt},
                                         {"quit", [&] { engine().shutdown(); }, std::nullopt},
                                         {"quit", [&] { beginSendBack(), engine().shutdown(); }, std::nullopt},
                                         {"the setting is off", [&] { set(&AppSettings::proToolsVideo, false); }}};
    // The entry that turns the setting off has to come last: nothing in this loop turns it on
    // again, and the check after the loop relies on that state.
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.reason);
        kill();
        setVideoWindow(std::nullopt);
        startFollowing();
        EXPECT_TRUE(videoWindowOpen());
        EXPECT_EQ(shown(), editorFrame);

        ending.act();
        // Zero still calls advance, which lets work that is already due run. Off and quit have no
        // value because the picture must be back by the time those calls return.
        if (ending.after)
            advance(*ending.after);
        EXPECT_EQ(shown(), cursorFrame);
        EXPECT_EQ(logged("hand-back (" + ending.reason + ") · "), 1);
        EXPECT_FALSE(proTools.writesOn());
        EXPECT_FALSE(videoWindowOpen());
    }
    advance(1);
    // The last ending only turned the setting off, so the send is still open and the app's own
    // window takes over at the playhead, 5.5 s into the movie.
    EXPECT_THAT(window.shownTime(), Shows(5.5));
}

// Puts something between the opening of the window and the end of the send, and expects the window
// to be closed and logged as ours exactly once all the same.
TEST_F(ProToolsVideoDriving, ClosesTheWindowThatWeOpenedWhateverCameBetween) {
    const auto underBypass = [&](const std::function<void()>& end) {
        // Copies the ending into the returned function. The parameter is a reference to a
        // temporary that is gone by the time the loop calls it.
        return [this, end] {
            send();
            engine().setBypass(true);
            advance(1);
            end();
        };
    };
    // Starts the send with the window left alone, then asks for it to be opened and clears the
    // send without advancing the clock in between. The end therefore overtakes the press that
    // opens the window, and the window must still be closed afterwards.
    const auto whileOpening = [&] {
        set(&AppSettings::ptVideoWindow, PTVideoWindow::leave);
        send();
        engine().update([](AppSettings& settings) { settings.ptVideoWindow = PTVideoWindow::open; });
        engine().clearSend();
        advance(1);
    };
    const auto afterAnotherDesktop = [&] {
        send();
        // Takes the windows off the simulated desktop and keeps them aside, so the window is out
        // of sight for two seconds without having been closed. Losing sight of it must not make
        // the app forget that it opened it.
        const auto windows = std::exchange(desktop.windows, {});
        advance(2);
        desktop.windows = windows;
        sendBack();
    };
    // A note that a swap of our window left behind owes nothing back: the send opens the window itself.
    const auto afterANoteOfOursWasLeft = [&] {
        const SwapRestoreNote note{.createdAt = scheduler.now(), .videoWasOpen = true, .openedForSend = true};
        scratch.write(VideoWindowController::defaultNoteURL(places.home), note.encoded());
        send();
        sendBack();
    };
    // The entry that switches the setting off comes last, since the loop doesn't switch it on
    // again for a later one.
    const std::vector<std::pair<std::string, std::function<void()>>> sends = {
        {"the opening press is on its way", whileOpening},
        {"it was out of sight", afterAnotherDesktop},
        {"a note of our window was left pending", afterANoteOfOursWasLeft},
        {"sent back under Bypass", underBypass([&] { sendBack(); })},
        {"quit under Bypass", underBypass([&] { engine().shutdown(); })},
        {"switched off under Bypass", underBypass([&] { set(&AppSettings::proToolsVideo, false); })}};
    for (const auto& [name, wholeSend] : sends) {
        SCOPED_TRACE(name);
        kill();
        setVideoWindow(std::nullopt);
        switchOn();
        // Drops what starting up logged, so that the count below covers this send alone.
        forgetLog();
        wholeSend();
        EXPECT_FALSE(videoWindowOpen());
        EXPECT_EQ(logged("window closed: this app opened it for the send"), 1);
    }
}

// Combines Hide, Show, Bypass, crashes and restarts with the ways a send ends, and runs each order
// twice: with a window the send opened and with one the user had open. Ours must end closed unless
// a new send or the user opened it again, the user's must end open, and no note for reopening a
// window may be left on disk.
TEST_F(ProToolsVideoDriving, LeavesTheWindowAsItWasWhateverTheOrderOfHideAndTheEnd) {
    struct Order {
        std::string name;
        std::function<void()> act;
        /// Whether our window is open afterwards: only a new send, or the user, opens it again.
        bool oursOpenAfter = false;
        /// How often our window is logged as closed: once for each send that opened it, unless it was closed
        /// already and nobody else could reopen it.
        int oursClosed = 1;
        /// What the swap-back says of our window, when one comes.
        std::optional<std::string> oursSwappedOut = std::nullopt;
    };
    // Waits until idle so that the window has really gone before the next step.
    // whileTheHideIsOnItsWay covers the case where it hasn't.
    const auto hide = [&] {
        engine().setHidden(true);
        scheduler.runUntilIdle();
    };
    const auto show = [&] {
        engine().setHidden(false);
        scheduler.runUntilIdle();
    };
    const auto clear = [&] {
        engine().clearSend();
        scheduler.runUntilIdle();
    };
    const auto bypass = [&] {
        engine().setBypass(true);
        advance(1);
    };
    const auto off = [&] {
        engine().setOn(false);
        scheduler.runUntilIdle();
    };
    const auto quit = [&] { engine().shutdown(); };
    // Kills the run without an orderly end and starts another, which has only what the first left
    // on disk to tell it whose window is open.
    const auto crash = [&] {
        kill();
        switchOn();
    };
    // Clears the pid and keeps what launch returns, so that later steps address the new process.
    // Its menu has to be added again before it can be pressed or read.
    const auto proToolsRestarts = [&] {
        workspace.quit(proToolsApp);
        proToolsApp.pid = 0;
        proToolsApp = workspace.launch(proToolsApp);
        addVideoMenu();
        scheduler.runUntilIdle();
    };
    // Removes the menu before the new run starts and adds it only afterwards, so the run can't
    // learn from the menu at launch whether the window is open.
    const auto crashAndRelaunchWhileTheMenuCantBeRead = [&] {
        kill();
        accessibility.application(proToolsApp.pid).removeChildren();
        switchOn();
        addVideoMenu();
    };
    // Starts the new run while Pro Tools is gone, so a window can be dealt with only after Pro
    // Tools comes back.
    const auto crashAndRelaunchWithoutProTools = [&] {
        kill();
        workspace.quit(proToolsApp);
        switchOn();
        proToolsApp.pid = 0;
        proToolsApp = workspace.launch(proToolsApp);
        addVideoMenu();
    };
    // The hook puts the window back as soon as it is pressed, so the press has no effect, and
    // removes itself so that later presses work. The run then dies having written its note while
    // the window is still open.
    const auto hideDyingBeforeProToolsTakesThePress = [&] {
        videoPressed = [&] {
            videoPressed = nullptr;
            setVideoWindow(videoWindowBounds);
        };
        hide();
        crash();
    };
    // As on another desktop: still ticked in Pro Tools' menu.
    const auto outOfSight = [&] {
        desktop.windows.clear();
        advance(2);
    };
    // Once the user has closed our window and opened it again it counts as theirs, so the matching
    // order expects it open and never logged as closed by us.
    const auto closedAndOpenedAgainInProTools = [&] {
        setVideoWindow(std::nullopt);
        advance(2);
        setVideoWindow(videoWindowBounds);
        advance(2);
    };
    const auto restoreFromTheMenu = [&] {
        if (engine().canRestoreSwap())
            engine().restorePendingSwap();
        scheduler.runUntilIdle();
    };
    const auto newSend = [&] { send(); };
    const Path support = VideoWindowController::defaultNoteURL(places.home).parent();
    // Makes the support folder unwritable at the moment of the press. The next run still closes
    // the window, so what it goes by must have been written before the press, not after it.
    const auto newSendDyingAsTheWindowComesUp = [&] {
        // Nothing that the run would write once Pro Tools has taken its press reaches the disk.
        videoPressed = [&] { files.unwritable[support] = posix::inputOutput; };
        newSend();
        videoPressed = nullptr;
        kill();
        files.unwritable.clear();
        switchOn();
    };
    // With this setting off the picture stays after the send-back, so a later Show or Clear still
    // has something to act on.
    const auto keptPictureSendBack = [&] {
        set(&AppSettings::closeOnSendBack, false);
        sendBack();
    };
    const auto keptPictureSendBackBegun = [&] {
        set(&AppSettings::closeOnSendBack, false);
        report(SendBackStarted{});
    };
    const auto renderLands = [&] {
        report(SendBack{{{.tab = 1, .frames = 8 * 48'000, .verdict = LengthVerdict{}}}});
        advance(1);
    };
    const auto modeOff = [&] { set(&AppSettings::proToolsVideo, false); };
    // Holds the work queue so that the ending is requested before the hide has been carried out,
    // then releases both to run in the order they were asked for.
    const auto whileTheHideIsOnItsWay = [&](const std::function<void()>& end) {
        return [&, end] {
            scheduler.hold(workQueue, true);
            engine().setHidden(true);
            end();
            scheduler.hold(workQueue, false);
            scheduler.runUntilIdle();
        };
    };
    // The values after the function are oursOpenAfter, oursClosed and oursSwappedOut. For "a new
    // send" the window is open afterwards but logged as closed once: the first send's window is
    // closed, then the second send opens it again. For "a crash, a new send, Clear" the count is
    // 2: the run after the crash closes the first window, and Clear closes the one that the new
    // send opened.
    const std::vector<Order> orders = {
        {"Clear", clear},
        {"Hide, Clear", [&] { hide(), clear(); }},
        {"Hide, Clear before the window has gone", whileTheHideIsOnItsWay(clear)},
        {"Hide, Show, Clear", [&] { hide(), show(), clear(); }},
        {"Hide, opened again in Pro Tools, Clear", [&] { hide(), setVideoWindow(videoWindowBounds), clear(); }},
        {"a new send", newSend, true},
        {"Hide, a new send", [&] { hide(), newSend(); }, true},
        {"send-back", [&] { sendBack(); }},
        {"Hide, send-back", [&] { hide(), sendBack(); }},
        {"Hide, send-back keeping the picture, Clear", [&] { hide(), keptPictureSendBack(), clear(); }},
        {"Hide, send-back keeping the picture, Show, Clear", [&] { hide(), keptPictureSendBack(), show(), clear(); }},
        {"Hide, send-back begun, a new send, Clear", [&] { hide(), report(SendBackStarted{}), newSend(), clear(); }},
        {"Hide, send-back keeping the picture begun, a new send, Clear",
         [&] { hide(), keptPictureSendBackBegun(), newSend(), clear(); }},
        {"send-back keeping the picture begun, Hide, the render lands, Show, Clear",
         [&] { keptPictureSendBackBegun(), hide(), renderLands(), show(), clear(); }},
        {"Hide, Pro Tools' video switched off, Show, Clear", [&] { hide(), modeOff(), show(), clear(); }},
        {"Bypass, Clear", [&] { bypass(), clear(); }},
        {"Hide, Bypass, Clear", [&] { hide(), bypass(), clear(); }},
        {"Hide, Bypass, quit", [&] { hide(), bypass(), quit(); }},
        {"Off", off},
        {"Hide, Off", [&] { hide(), off(); }},
        {"Hide, Off before the window has gone", whileTheHideIsOnItsWay(off)},
        {"Hide, send-back begun, Off", [&] { hide(), report(SendBackStarted{}), off(); }},
        {"quit", quit},
        {"Hide, quit", [&] { hide(), quit(); }},
        {"Hide, send-back begun, quit", [&] { hide(), report(SendBackStarted{}), quit(); }},
        {"Hide, Pro Tools restarts, Clear", [&] { hide(), proToolsRestarts(), clear(); }, false, 0,
         "SWAP OUT · nothing to reopen"},
        {"Hide, Pro Tools restarts, Show, Clear", [&] { hide(), proToolsRestarts(), show(), clear(); }, false, 0,
         "SWAP OUT · nothing to reopen"},
        {"a crash", crash},
        {"out of sight, a crash", [&] { outOfSight(), crash(); }},
        {"closed and opened again in Pro Tools, a crash", [&] { closedAndOpenedAgainInProTools(), crash(); }, true, 0},
        {"a crash, quit", [&] { crash(), quit(); }},
        {"a crash, a new send, Clear", [&] { crash(), newSend(), clear(); }, false, 2},
        {"a crash, relaunched while Pro Tools' menu can't be read, a new send, Clear",
         [&] { crashAndRelaunchWhileTheMenuCantBeRead(), newSend(), clear(); }},
        {"Hide, a crash, relaunched while Pro Tools' menu can't be read, quit",
         [&] { hide(), crashAndRelaunchWhileTheMenuCantBeRead(), quit(); }, false, 0},
        {"Hide, a crash, relaunched while Pro Tools isn't running, Pro Tools starts, quit",
         [&] { hide(), crashAndRelaunchWithoutProTools(), quit(); }, false, 1},
        {"Hide, a crash before Pro Tools takes the press, quit",
         [&] { hideDyingBeforeProToolsTakesThePress(), quit(); }},
        {"Clear, a crash as a new send's window comes up", [&] { clear(), newSendDyingAsTheWindowComesUp(); }, false,
         2},
        {"Hide, a crash, quit", [&] { hide(), crash(), quit(); }},
        {"Hide, a crash, the menu's Restore", [&] { hide(), crash(), restoreFromTheMenu(); }},
        {"Hide, a crash, a new send, Clear", [&] { hide(), crash(), newSend(), clear(); }, false, 2},
        {"Hide, a crash, a new send, Hide, quit", [&] { hide(), crash(), newSend(), hide(), quit(); }, false, 2},
        {"Hide, send-back begun, a crash, quit", [&] { hide(), report(SendBackStarted{}), crash(), quit(); }, false,
         0}};
    const Path note = VideoWindowController::defaultNoteURL(places.home);
    for (const bool ours : {true, false}) {
        for (const Order& order : orders) {
            SCOPED_TRACE(order.name + (ours ? " · our window" : " · the user's window"));
            // Some orders switch these two settings off, so both are put back before each round.
            kill();
            set(&AppSettings::closeOnSendBack, true);
            set(&AppSettings::proToolsVideo, true);
            // Ownership is decided here: with the window closed the send must open it, which makes
            // it ours; with it already open it remains the user's.
            setVideoWindow(ours ? std::nullopt : std::optional(videoWindowBounds));
            startFollowing();
            ASSERT_TRUE(videoWindowOpen());

            order.act();
            // For "Clear" this expects our window closed and the user's open; for "a new send" it
            // expects both open.
            EXPECT_EQ(videoWindowOpen(), !ours || order.oursOpenAfter);
            EXPECT_EQ(logged("window closed: this app opened it for the send"), ours ? order.oursClosed : 0);
            EXPECT_EQ(scratch.read(note), "") << "no swap-back is left pending";
            if (ours && order.oursSwappedOut) {
                EXPECT_EQ(logged(*order.oursSwappedOut), 1);
                EXPECT_EQ(logged("SWAP OUT · Pro Tools video window restored"), 0);
            }
        }
    }
}

TEST_F(ProToolsVideoDriving, TheNoteOfARunThatDiedBeforeItsPressReopensNothingThatTheUserClosedSince) {
    startFollowing();
    // Pro Tools never takes the press: the note is written and the user's window stays open.
    videoPressed = [&] {
        videoPressed = nullptr;
        setVideoWindow(videoWindowBounds);
    };
    engine().setHidden(true);
    scheduler.runUntilIdle();
    kill();
    switchOn();
    ASSERT_TRUE(videoWindowOpen());

    // The user now closes the window by hand, so the note left by the dead run is out of date. The
    // next send has to treat the window as closed, open it as its own and close it again, and
    // quitting must not bring it back on the strength of that note.
    setVideoWindow(std::nullopt);
    send();
    EXPECT_EQ(logged("window opened (it was closed)"), 1);
    engine().clearSend();
    scheduler.runUntilIdle();
    EXPECT_EQ(logged("window closed: this app opened it for the send"), 1);
    engine().shutdown();
    EXPECT_FALSE(videoWindowOpen());
}

// A send-back that waits for its render must not bring a hidden window back too early. All four
// combinations are tried: whether the picture closes on send-back, and whose window it is.
TEST_F(ProToolsVideoDriving, AHiddenWindowStaysClosedWhileASendBackWaitsForItsRender) {
    for (const bool closesPicture : {true, false}) {
        for (const bool ours : {true, false}) {
            SCOPED_TRACE(fmt::format("{} · {}", closesPicture ? "the picture closes" : "the picture stays",
                                     ours ? "our window" : "the user's window"));
            kill();
            set(&AppSettings::closeOnSendBack, closesPicture);
            setVideoWindow(ours ? std::nullopt : std::optional(videoWindowBounds));
            startFollowing();
            engine().setHidden(true);
            scheduler.runUntilIdle();
            ASSERT_FALSE(videoWindowOpen());

            report(SendBackStarted{});
            // The user's window comes back when the picture closes, since Hide ends with the follow.
            const bool back = !ours && closesPicture;
            // Stops at 14 s, just short of the 15 s limit, so that the hand-back is caused by the
            // render and not by the limit.
            for (int seconds = 0; seconds < 14; ++seconds) {
                EXPECT_EQ(videoWindowOpen(), back) << "after " << seconds << " s";
                advance(1);
            }
            report(SendBack{{{.tab = 1, .frames = 8 * 48'000, .verdict = LengthVerdict{}}}});
            advance(1);
            EXPECT_EQ(videoWindowOpen(), back);
            EXPECT_EQ(logged("hand-back (sent back; the render landed)"), 1);
            EXPECT_EQ(logged("window closed: this app opened it for the send"), ours ? 1 : 0);
        }
    }
}

TEST_F(ProToolsVideoDriving, TheWindowOfARestartedProToolsIsNotOurs) {
    setVideoWindow(std::nullopt);
    startFollowing();
    // Bypass leaves the window open, so it is still there when Pro Tools quits. The window of the
    // new process wasn't opened by this app, so the send-back must neither close it nor report
    // that it couldn't.
    engine().setBypass(true);
    workspace.quit(proToolsApp);
    workspace.launch(proToolsApp);
    sendBack();
    EXPECT_TRUE(videoWindowOpen());
    EXPECT_EQ(logged("couldn't be closed"), 0);
}

TEST_F(ProToolsVideoDriving, ANewerDriveOvertakesAHandBack) {
    startFollowing();
    // Bypass on asks for a hand-back and Bypass off asks to drive again, both before the queue may
    // run. On release the hand-back is already overtaken and must be dropped, with writes left on.
    scheduler.hold(workQueue, true);
    engine().setBypass(true);
    engine().setBypass(false);
    advance(0.5);
    scheduler.hold(workQueue, false);
    advance(0.5);
    EXPECT_TRUE(proTools.writesOn());

    report(SendBackStarted{});
    send();
    // A new send replaces the send-back that had begun; going beyond 15 s shows that its limit no
    // longer triggers a hand-back either.
    advance(20);
    EXPECT_THAT(proTools.videoUpdates(), Not(Contains(cursorFrame)));
    EXPECT_EQ(logged("hand-back"), 0);
}

TEST_F(ProToolsVideoDriving, AnOlderHandBackLeavesWritesOnForAPendingOne) {
    startFollowing();
    scheduler.hold(workQueue, true);
    engine().setBypass(true);
    engine().setBypass(false);
    // Queues the send-back behind a hand-back that Bypass has already made obsolete. If the
    // obsolete one turned writes off, the later one couldn't move the picture to the cursor when
    // the render lands.
    report(SendBackStarted{});
    scheduler.hold(workQueue, false);
    advance(1);
    report(SendBack{});
    EXPECT_EQ(shown(), cursorFrame);
    EXPECT_EQ(logged("hand-back"), 1);
    EXPECT_FALSE(proTools.writesOn());
}

TEST_F(ProToolsVideoDriving, AFailedHandBackSendsNothingAndSaysSo) {
    startFollowing();
    // At 48 kHz a sample lasts about 20.8 µs, so the largest 64-bit sample count has no 64-bit
    // time in microseconds. The hand-back has to fail with a message rather than send a wrapped
    // value.
    proTools.cursorSample = std::numeric_limits<std::int64_t>::max();
    sendBack();
    send();
    proTools.failure = "Pro Tools isn't running";
    sendBack();
    // One frame for each of the two sends and none for the failed hand-backs. Writes still end up
    // off.
    EXPECT_THAT(proTools.videoUpdates(), ElementsAre(editorFrame, editorFrame));
    EXPECT_TRUE(loggedInOrder({"failed · Pro Tools' cursor is out of range",
                               "failed · Pro Tools isn't running · Pro Tools' picture stays on the last frame sent "
                               "until you click its timeline"}));
    EXPECT_FALSE(proTools.writesOn());
}

TEST_F(ProToolsVideoDriving, AnOldProToolsGetsOurOwnPicture) {
    proTools.version = PTSLVersion{2025, 3, 0};
    startFollowing();
    EXPECT_THAT(mode().proToolsVideoLine(),
                Optional(StartsWith("Pro Tools' video needs Pro Tools 2025.06 or later (this one is 2025.")));
    EXPECT_THAT(window.shownTime(), Shows(5.5));
    EXPECT_FALSE(proTools.writesOn());
}

TEST_F(ProToolsVideoDriving, SaysThatAVideoTrackWithoutAClipLeavesItsWindowEmpty) {
    const std::string empty = "Pro Tools' video: its video track has no clip, so its window has nothing to show";
    switchOn();
    // A playlist start followed directly by its end, with nothing logged between them, is how a
    // track without a clip appears.
    logInProTools("ClientQ::Give: UME_StartOfPlaylist");
    logInProTools("Sending: UME_EndOfPlaylist");
    advance(10);
    EXPECT_EQ(mode().proToolsVideoLine(), empty);
    send();
    // The missing clip changes only what is said: the send is still driven.
    EXPECT_TRUE(mode().isDriving());
    EXPECT_EQ(mode().proToolsVideoLine(), empty);
}

TEST_F(ProToolsVideoDriving, StandsInUntilASendAfterTheProxyIsReady) {
    set(&AppSettings::proToolsVideo, false);
    movies.afterFrame = [this](double fraction) {
        // Sends at the very start of the job, when no proxy exists yet.
        if (fraction == 0)
            send();
    };
    switchOn();
    advance(3);
    EXPECT_EQ(logged("standing in while the proxy is made"), 1);
    EXPECT_TRUE(waitBanner.isVisible());
    EXPECT_EQ(waitBanner.title, "Picture ready");
    EXPECT_EQ(shown(), editorFrame);
    EXPECT_FALSE(window.isVisible());

    sendBack();
    send();
    EXPECT_EQ(shown(), cursorFrame);
    EXPECT_THAT(window.shownTime(), Shows(5.5));
}

TEST_F(ProToolsVideoDriving, Method3WaitsForItsEngineAndReportsFastScrub) {
    set(&AppSettings::ptVideoMethod, PTVideoMethod::three);
    switchOn();
    EXPECT_THAT(mode().ptVideoMethodNote(), Optional(HasSubstr("needs Pro Tools' video engine running")));
    launchVideoEngine();
    logInVideoEngine("Launching");
    // A running engine alone doesn't clear the note; that happens at the next send.
    EXPECT_NE(mode().ptVideoMethodNote(), std::nullopt);

    send();
    EXPECT_EQ(mode().ptVideoMethodNote(), std::nullopt);
    EXPECT_EQ(logged("video engine 25.6.0.497 · engine log Pro_Tools_Video_1.LOG, read only"), 1);
    // A single send sends the same frame twice with Method 3, where Method 1 sends it once.
    EXPECT_THAT(proTools.videoUpdates(), ElementsAre(editorFrame, editorFrame));
    play();
    advance(1);
    logInVideoEngine("CheckEnableFastScrub EnableFastScrub");
    advance(0.2);
    EXPECT_EQ(logged("PRO TOOLS VIDEO · fast scrub came on"), 1);

    set(&AppSettings::ptVideoMethod, PTVideoMethod::two);
    // The method is fixed for the length of a send, so choosing another one now still shows Method
    // 3.
    EXPECT_EQ(mode().proToolsVideoLine(),
              "Pro Tools' video window follows your audio editor · 25: best effort, Method 3");
}

TEST_F(ProToolsVideoDriving, RespectsAWindowThatTheUserOpenedOrClosed) {
    startFollowing();
    sendBack();
    EXPECT_TRUE(videoWindowOpen());

    setVideoWindow(TopLeftRect{10, 20, 320, 180});
    // Moved and closed with no time passing in between, so the app last saw the window at 100,50
    // and finds it at 10,20 when it opens it again. The log has to name both places.
    setVideoWindow(std::nullopt);
    send();
    EXPECT_EQ(logged("opened (it was closed), at 10,20 320×180, NOT where it was (100,50 640×360): the picture"), 1);
    engine().setBypass(true);
    advance(1);
    EXPECT_TRUE(videoWindowOpen());
    engine().setBypass(false);
    advance(1);

    // Closing the window during a send is the user's choice, so five seconds later it must still
    // be closed. When the user then opens it, it is theirs and survives the send-back.
    setVideoWindow(std::nullopt);
    advance(5);
    EXPECT_FALSE(videoWindowOpen());
    EXPECT_EQ(logged("closed by you"), 1);
    setVideoWindow(videoWindowBounds);
    sendBack();
    EXPECT_TRUE(videoWindowOpen());
}

TEST_F(ProToolsVideoDriving, LeavesTheWindowClosedForAVideoCardUnlessToldOtherwise) {
    // The engine's log names a video card, and under Automatic that is reason enough to leave the
    // window closed. Choosing to open it overrides this in the middle of the send, and the window
    // then counts as ours.
    logInVideoEngine("Open I/O Selected the Io 4K, ID# 1");
    setVideoWindow(std::nullopt);
    switchOn();
    send();
    advance(3);
    EXPECT_FALSE(videoWindowOpen());
    EXPECT_EQ(logged("its window: left as it is (Automatic: Pro Tools sends its picture to Io 4K)"), 1);

    set(&AppSettings::ptVideoWindow, PTVideoWindow::open);
    EXPECT_TRUE(videoWindowOpen());
    sendBack();
    EXPECT_EQ(logged("window closed: this app opened it for the send · it was at 100,50 640×360"), 1);
}

TEST_F(ProToolsVideoDriving, SaysOnceThatTheMenuCannotBePressed) {
    setVideoWindow(std::nullopt);
    accessibility.application(proToolsApp.pid).removeChildren();
    switchOn();
    // Two sends, both still driven although the window can't be opened, but the advice to open it
    // by hand is logged only for the first.
    for (int sends = 0; sends < 2; ++sends) {
        send();
        advance(3);
        EXPECT_EQ(shown(), editorFrame);
        sendBack();
    }
    EXPECT_EQ(logged("Window → Video couldn't be pressed: open it in Pro Tools"), 1);
}

} // namespace
} // namespace qm::testing
