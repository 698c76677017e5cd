/*
 * Checks where the picture stands and which of the two video windows, Quillmar's or Pro Tools', is
 * on screen. Nearly every test changes the situation, calls onScreen to let delayed checks finish,
 * and compares the result with one of four combinations. In front, the picture lies over Pro
 * Tools' window and both stay open; behind, or once the user has moved it away, Pro Tools' window
 * is closed and has to come back when the follow ends. Work can be held in the scheduler to make a
 * swap overlap with a later event.
 */
#include "tests/Quillmar/engine/EngineTest.h"

namespace qm::testing {
namespace {

// The half point shows that a fraction survives being saved as text and read back.
constexpr BottomLeftRect elsewhere{900.5, 100, 480, 270};
constexpr TopLeftRect movedBounds{800, 400, 640, 360};
// The same place as movedBounds measured from the bottom: on a screen 1080 high, 1080 - 400 - 360
// = 320.
constexpr BottomLeftRect movedFrame{800, 320, 640, 360};

class Placement : public EngineTest {
protected:
    // The order matters: the values are bits, with ours 1 and theirs 2, so that both is their sum,
    // 3, and onScreen can cast the combined bits.
    enum Seen { neither, ours, theirs, both };

    /// Once everything has settled, the delayed checks included.
    Seen onScreen() {
        // Moves the clock 3 s, so calling this is not a mere look: timers run during it.
        advance(3);
        return static_cast<Seen>((window.isVisible() ? ours : 0) | (videoWindowOpen() ? theirs : 0));
    }

    // The placement is set before the follow starts, so Pro Tools' window is swapped out from the
    // beginning and not by a later change of sides.
    void startFollowingBehind() {
        set(&AppSettings::placement, VideoPlacement::behind);
        startFollowing();
    }
};

// A frame starting at x 3000 and a text with nan and a missing height are both passed over, and
// the picture goes over Pro Tools' window. With no such window either, it is centered at (960,
// 527.5). A usable remembered frame lies elsewhere, so Pro Tools' window closes for the length of
// the follow.
TEST_F(Placement, OpensWhereTheUserLastPutItElseOverProToolsElseInTheMiddle) {
    const struct {
        const char* remembered;
        bool proToolsWindow;
        BottomLeftRect frame;
        Seen seen;
    } cases[] = {
        {"", true, videoWindowFrame, both},
        {"", false, {480, 257.5, 960, 540}, ours},
        {"{{900.5, 100}, {480, 270}}", true, elsewhere, ours},
        {"{{3000, 100}, {480, 270}}", true, videoWindowFrame, both},
        {"{{nan, 100}, {480}}", true, videoWindowFrame, both},
    };
    switchOn();
    for (const auto& [remembered, proToolsWindow, frame, seen] : cases) {
        SCOPED_TRACE(remembered);
        defaults.set("PictureFrame", std::string(remembered));
        setVideoWindow(proToolsWindow ? std::optional(videoWindowBounds) : std::nullopt);
        send();
        EXPECT_EQ(onScreen(), seen);
        EXPECT_EQ(window.frame(), frame);
        sendBack();
        EXPECT_EQ(onScreen(), proToolsWindow ? theirs : neither) << "Pro Tools is left as it was";
    }
}

TEST_F(Placement, ClosesProToolsWindowWhileThePictureIsMovedOffIt) {
    startFollowing();
    window.dragTo(elsewhere);
    EXPECT_EQ(onScreen(), ours);
    EXPECT_EQ(defaults.string("PictureFrame"), "{{900.5, 100}, {480, 270}}");

    // Dropping the picture on its anchor erases the remembered frame, so it is tied to Pro Tools'
    // window again.
    window.dragTo(*window.anchor);
    EXPECT_EQ(onScreen(), both);
    EXPECT_EQ(defaults.string("PictureFrame"), std::nullopt);
    EXPECT_TRUE(loggedInOrder({"the picture was moved off it · was at (100.0, 50.0, 640.0, 360.0)",
                               " · back over Pro Tools' video window", "reopens · the picture is back over its place",
                               "SWAP OUT · Pro Tools video window restored"}));
}

TEST_F(Placement, BehindTakesProToolsWindowsPlaceAndAlwaysGivesItBack) {
    // Off has to come last: the loop clears Bypass, brings the editor forward and parks on tab 1
    // before each send, but does not switch the engine on again.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"send-back", [&] { sendBack(); }},
        {"foreign tab", [&] { park(9, 0); }},
        {"another app", [&] { switchToAnotherApp(); }},
        {"Bypass", [&] { engine().setBypass(true); }},
        {"Off", [&] { engine().setOn(false); }},
    };
    startFollowingBehind();
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        engine().setBypass(false);
        workspace.activate(editor.application);
        park(1, 2.5);
        send();
        EXPECT_EQ(onScreen(), ours);
        EXPECT_EQ(window.frame(), videoWindowFrame);
        EXPECT_EQ(window.placement, VideoPlacement::behind);
        leave();
        EXPECT_EQ(onScreen(), theirs);
    }
    // The right end state could also come from the later repair, so the log must show that each
    // swap worked by itself.
    EXPECT_EQ(logged("⚠"), 0) << "no repair was needed";
}

TEST_F(Placement, GivesTheWindowBackAtQuitAndAfterACrash) {
    startFollowingBehind();
    EXPECT_FALSE(engine().canRestoreSwap());
    // Ends the run while Pro Tools' window is swapped out. The next engine learns of it from what
    // was stored, and gives the window back when asked.
    kill();
    ASSERT_TRUE(engine().canRestoreSwap());
    EXPECT_EQ(logged("the last run ended without QUIT"), 1);
    engine().restorePendingSwap();
    scheduler.runUntilIdle();
    EXPECT_TRUE(videoWindowOpen());
    EXPECT_FALSE(engine().canRestoreSwap());

    startFollowing();
    // An orderly end returns the window by itself and counts as a quit, so the run after it
    // reports no crash.
    engine().shutdown();
    EXPECT_TRUE(videoWindowOpen());
    kill();
    // Called for its effect: this starts the next run, which is when a missing QUIT would be
    // logged.
    engine();
    EXPECT_EQ(logged("without QUIT"), 0);
}

TEST_F(Placement, GivesBackAWindowThatClosesAfterTheFollowHasEnded) {
    set(&AppSettings::placement, VideoPlacement::behind);
    switchOn();
    report(twoClips());
    // The close is caught half way: the send-back arrives before it finishes. The log order shows
    // that the swap in completes after the follow has ended and is then undone; dropping its late
    // result would leave the user with no window.
    scheduler.hold("Quillmar.work", true);
    advance(0.5);
    sendBack();
    scheduler.hold("Quillmar.work", false);
    EXPECT_EQ(onScreen(), theirs);
    EXPECT_TRUE(loggedInOrder({"SEND-BACK", "SWAP IN", "SWAP OUT"}));
}

// Showing the picture again is asked for while the swap is held, so the request and its reversal
// overlap. One window must be left, and the send-back must still return the other.
TEST_F(Placement, AHideThatIsUndoneAtOnceStillLeavesOneWindow) {
    startFollowingBehind();
    park(9, 0);
    engine().setHidden(true);
    scheduler.hold("Quillmar.work", true);
    park(1, 2.5);
    engine().setHidden(false);
    scheduler.hold("Quillmar.work", false);
    EXPECT_EQ(onScreen(), ours);
    EXPECT_EQ(window.frame(), videoWindowFrame);
    sendBack();
    EXPECT_EQ(onScreen(), theirs);
}

// Closing Pro Tools' window goes through its Window menu. Without that, staying behind is
// impossible, so the picture goes in front and a note says why.
TEST_F(Placement, ShowsInFrontWhenProToolsMenuCantBeRead) {
    accessibility.removeApplication(proToolsApp.pid);
    startFollowingBehind();
    EXPECT_EQ(onScreen(), both);
    EXPECT_EQ(window.placement, VideoPlacement::front);
    EXPECT_EQ(engine().lastNote(), "Video behind: Pro Tools' Window menu can't be read; showing in front instead");
}

TEST_F(Placement, TellsOfARepairOnlyOnceItWorkedAndTriesLessOftenWhileItFails) {
    startFollowing();
    accessibility.removeApplication(proToolsApp.pid);
    window.dragTo(elsewhere);
    // Counted from after the drag, so the difference covers the tries made as time moves on.
    const std::int64_t menuReads = accessibility.reads["AXMenuBar"];
    advance(60);
    EXPECT_EQ(onScreen(), both);
    EXPECT_EQ(logged("WINDOWS · ⚠ two video windows on screen · ours {{900.5, 100}, {480, 270}}"), 1);
    EXPECT_EQ(logged("SWAP IN (picture moved) failed · Pro Tools' Window menu can't be read"), 1);
    EXPECT_EQ(logged("repaired"), 0);
    // At the drag, then 2, 4, 8 and 16 s after each failure.
    EXPECT_EQ(accessibility.reads["AXMenuBar"] - menuReads, 5);

    // Once the menu is back, a later try succeeds without a new drag, and the repair is logged
    // then and not while it was failing.
    addVideoMenu();
    advance(60);
    EXPECT_EQ(onScreen(), ours);
    EXPECT_TRUE(loggedInOrder({"WINDOWS · repaired: the picture stays where you put it; Pro Tools' video window closes",
                               "SWAP IN · Pro Tools video window closed: the picture was moved off it"}));
}

// A window opened outside Quillmar is left alone even though the picture is meant to replace it.
// Moving it makes a new situation, so the warning and its reason are logged a second time, but a
// steady state of 60 s adds nothing.
TEST_F(Placement, TellsOfTwoWindowsOnceUntilTheyChange) {
    startFollowingBehind();
    setVideoWindow(videoWindowBounds);
    advance(60);
    EXPECT_EQ(onScreen(), both);
    EXPECT_EQ(logged("WINDOWS · ⚠ two video windows on screen"), 1);
    EXPECT_EQ(logged("WINDOWS · left as it is: video behind: Pro Tools' window was opened outside Quillmar"), 1);

    setVideoWindow(movedBounds);
    advance(60);
    EXPECT_EQ(logged("WINDOWS · ⚠ two video windows on screen"), 2);
    EXPECT_EQ(logged("WINDOWS · left as it is"), 2);
}

TEST_F(Placement, ChangesSidesDuringAFollow) {
    startFollowing();
    set(&AppSettings::placement, VideoPlacement::behind);
    EXPECT_EQ(onScreen(), ours);
    EXPECT_EQ(window.placement, VideoPlacement::behind);
    set(&AppSettings::placement, VideoPlacement::front);
    EXPECT_EQ(onScreen(), both);
    EXPECT_EQ(window.placement, VideoPlacement::front);
}

TEST_F(Placement, HideTakesBothWindowsAwayUntilBypassOrTheEndOfTheFollow) {
    switchOn();
    // Without a follow there is nothing to hide, so the request is not kept for the next send.
    engine().setHidden(true);
    EXPECT_FALSE(engine().hidden());
    send();
    engine().setHidden(true);
    EXPECT_EQ(onScreen(), neither);
    // The playhead is still followed while hidden: tab 2 begins at 01:00:18:00, and 1 s in is
    // 01:00:19:00. Shown again, the picture is at 14 s, as the movie starts at 01:00:05:00.
    park(2, 1);
    EXPECT_EQ(engine().statusText(), "Video hidden · Following RX · tab 2 · 01:00:19:00");
    engine().setHidden(false);
    EXPECT_EQ(onScreen(), both);
    EXPECT_THAT(window.shownTime(), Shows(14));

    // Bypass ends the hiding as well, so both windows are back when it is lifted.
    engine().setHidden(true);
    engine().setBypass(true);
    EXPECT_EQ(onScreen(), theirs);
    EXPECT_THAT(engine().statusText(), StartsWith("Bypassed · Following RX"));
    engine().setBypass(false);
    EXPECT_EQ(onScreen(), both);

    engine().setHidden(true);
    EXPECT_EQ(onScreen(), neither);
    sendBack();
    EXPECT_EQ(onScreen(), theirs);
    EXPECT_FALSE(engine().hidden());
}

TEST_F(Placement, DoesWhatTheUserChoseForAnotherAppInFront) {
    const struct {
        AnotherAppInFront choice;
        Seen inAnotherApp;
        Seen inProTools;
    } cases[] = {{AnotherAppInFront::proToolsVideoBack, theirs, theirs},
                 {AnotherAppInFront::hideAllVideo, neither, theirs},
                 {AnotherAppInFront::keepPicture, both, both}};
    startFollowing();
    switchToAnotherApp();
    // 0.4 s is short enough for the visit to be ignored. The empty log also needs startFollowing
    // to leave no lines behind.
    advance(0.4);
    workspace.activate(editor.application);
    EXPECT_EQ(onScreen(), both);
    EXPECT_THAT(logLines(), IsEmpty()) << "a short visit changes nothing";

    // Pro Tools in front is treated apart from other apps: hiding all video still leaves its own
    // window open there.
    for (const auto& [choice, inAnotherApp, inProTools] : cases) {
        SCOPED_TRACE(rawValue(choice));
        set(&AppSettings::anotherAppInFront, choice);
        switchToAnotherApp();
        EXPECT_EQ(onScreen(), inAnotherApp);
        workspace.activate(proToolsApp);
        EXPECT_EQ(onScreen(), inProTools);
        workspace.activate(editor.application);
        EXPECT_EQ(onScreen(), both);
    }
    EXPECT_TRUE(loggedInOrder({"PICTURE · steps aside · Notes is in front · Pro Tools' video window back",
                               "PICTURE · steps aside · Pro Tools is in front", "PICTURE · back · RX is in front again",
                               "when you switch to another app: Hide all video, from now",
                               "closed: Hide all video, another app in front"}));
}

TEST_F(Placement, WaitsForTheEditorAndComesToItsDesktop) {
    // Gives the editor a window on this desktop, for the picture to come to later.
    desktop.show({.owner = editor.application.pid, .bounds = {0, 0, 1200, 800}});
    workspace.activate(proToolsApp);
    switchOn();
    send();
    EXPECT_EQ(onScreen(), theirs);
    EXPECT_EQ(logged("PICTURE · waits for RX to come to the front (Pro Tools is in front)"), 1);
    workspace.activate(editor.application);
    EXPECT_THAT(window.shownTime(), Shows(5.5));

    window.onThisDesktop = false;
    desktop.changeDesktop();
    advance(0.3);
    EXPECT_TRUE(window.onScreenHere());
}

TEST_F(Placement, KeepsToProToolsWindowWhenThatIsMoved) {
    startFollowing();
    // The left button held down stands for a drag in progress; the picture moves over when it is
    // released.
    input.buttons = host::Input::leftButton;
    setVideoWindow(movedBounds);
    advance(3);
    EXPECT_EQ(window.frame(), videoWindowFrame) << "not while it is being dragged";
    input.buttons = 0;
    EXPECT_EQ(onScreen(), both);
    EXPECT_EQ(window.frame(), movedFrame);

    engine().setBypass(true);
    // Moved during Bypass, and no time passes before the check, so lifting Bypass itself has to
    // read the window's place anew.
    setVideoWindow(videoWindowBounds);
    engine().setBypass(false);
    EXPECT_EQ(window.frame(), videoWindowFrame);

    // Once the user has placed the picture it stays, and Pro Tools' window makes way.
    window.dragTo({50, 600, 800, 450});
    EXPECT_EQ(onScreen(), both);
    // Pro Tools' window now spans x 800 to 1440 while the picture ends at 850, so most of it would
    // show beside the picture, and it is closed.
    setVideoWindow(movedBounds);
    EXPECT_EQ(onScreen(), ours);
    EXPECT_EQ(logged("WINDOWS · repaired: the picture stays where you put it"), 1);
}

TEST_F(Placement, NeverReopensAWindowThatTheUserClosed) {
    startFollowing();
    // The window vanishes by the user's hand and not by a swap, so Bypass has nothing to give back
    // and leaves the screen without video.
    setVideoWindow(std::nullopt);
    engine().setBypass(true);
    EXPECT_EQ(onScreen(), neither);
    EXPECT_EQ(logged("WINDOWS · no video window on screen · Pro Tools' video window is closed or hidden"), 1);
}

} // namespace
} // namespace qm::testing
