/*
 * Checks how VideoWindowController closes Pro Tools' video window with swapIn() and brings it back
 * with swapOut(), by pressing a menu item and keeping a restore note on disk. The fixture ties the
 * fakes together: pressing the item flips its tick and shows or closes the window on the fake
 * desktop. Files are real, in a scratch folder, so a second controller on the same note path can
 * play a later run. Presses are recorded along with whether the note existed at that moment, which
 * shows the order of steps.
 */
#include "QMPlatform/video/VideoWindowController.h"

#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/support/FakeAccessibility.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using Controller = VideoWindowController;

constexpr TopLeftRect videoFrame{100, 50, 640, 360};

/// Pro Tools with its video window open.
class VideoWindow : public ::testing::Test {
protected:
    VideoWindow() {
        // These two are decoys: a small window of the same owner, and a large one of Pro Tools
        // itself.
        desktop.show({.ownerName = "Avid Video Engine", .bounds = {0, 0, 100, 100}});
        desktop.show({.ownerName = "Pro Tools", .bounds = {0, 0, 900, 900}});
        setOpen(true);
        item.compute("AXMenuItemMarkChar", [this] { return std::string(ticked ? "✓" : ""); });
        item.onPress([this] {
            notesAtPresses.push_back(files.exists(notePath));
            setOpen(!ticked);
        });
    }

    standin::Element& addMenus() {
        // The menus hold near misses, Video under View and Video Universe under Window. Only the
        // item returned here, Video under Window, is wired to the window.
        standin::Element& bar = accessibility.application(proTools.pid).add({{"AXRole", "AXMenuBar"}});
        bar.add({{"AXTitle", "View"}}).add().add({{"AXTitle", "Video"}});
        bar.add({{"AXTitle", "Window"}}).add().add({{"AXTitle", "Video Universe"}});
        return bar.add({{"AXTitle", "Window"}}).add().add({{"AXTitle", "Video"}});
    }

    // Changes tick and window together without a press, as if the user had done it.
    void setOpen(bool open) {
        ticked = open;
        if (open)
            window = desktop.show({.ownerName = "Avid Video Engine", .bounds = videoFrame});
        else
            desktop.close(window);
    }

    // Shares the disk and the fakes with controller but none of its memory, so what it knows comes
    // from the note path or the fakes.
    Controller newRun() { return {{accessibility, workspace, desktop, files, clock}, notePath}; }

    ScratchFolder home;
    Path notePath = Controller::defaultNoteURL(home.path());
    FakeAccessibility accessibility;
    FakeWorkspace workspace;
    FakeDesktop desktop;
    host::PosixFileSystem files;
    host::ManualScheduler clock;
    // Must be launched before item is initialised, because addMenus() needs its pid.
    host::RunningApplication proTools = workspace.launch({.bundleID = "com.avid.ProTools"});
    standin::Element& item = addMenus();
    Controller controller = newRun();

    bool ticked = false;
    host::WindowNumber window = 0;
    /// For each press, whether the note was on disk.
    std::vector<bool> notesAtPresses;
};

TEST_F(VideoWindow, IsFoundAmongTheOtherWindows) {
    EXPECT_EQ(controller.avidVideoWindow(), (Controller::AvidWindow{window, videoFrame}));
    // AppKit counts from the bottom: on a screen 1080 high, 1080 − (50 + 360) gives 670.
    EXPECT_EQ(controller.appKitFrame(controller.frame(window).value()), (BottomLeftRect{100, 670, 640, 360}));

    setOpen(false);
    EXPECT_EQ(controller.avidVideoFrame(), std::nullopt);
    EXPECT_EQ(controller.frame(window), std::nullopt);
}

TEST_F(VideoWindow, IsClosedOnlyWithANoteThatALaterRunCanRestoreFrom) {
    EXPECT_EQ(controller.swapIn(), Controller::SwapIn(Controller::Closed{videoFrame}));
    EXPECT_EQ(controller.pendingNote(), (SwapRestoreNote{clock.now(), true, {{100, 50, 640, 360}}}));
    EXPECT_EQ(accessibility.lastTimeout, 1);
    EXPECT_FALSE(ticked);

    EXPECT_TRUE(newRun().swapOut());
    EXPECT_TRUE(ticked);
    // The note is there at both presses: it is written before the window is closed and removed
    // only after it has been reopened.
    EXPECT_THAT(notesAtPresses, ::testing::ElementsAre(true, true));
    EXPECT_FALSE(files.exists(notePath));
}

TEST_F(VideoWindow, IsGivenBackWhenWeOpenedItOnlyWhileItIsStillOurs) {
    controller.noteOpenedForSend();
    EXPECT_TRUE(newRun().openedForSend());
    controller.swapIn();
    EXPECT_TRUE(controller.pendingNote().value().openedForSend);
    EXPECT_TRUE(controller.swapOut());
    EXPECT_TRUE(ticked);

    controller.swapIn();
    // Once forgotten, the window is no longer owed to anyone: swapOut() succeeds without reopening
    // it and drops the note.
    controller.forgetOpenedForSend();
    EXPECT_TRUE(controller.swapOut());
    EXPECT_FALSE(ticked);
    EXPECT_FALSE(controller.pendingNote());

    setOpen(true);
    controller.noteOpenedForSend();
    workspace.quit(proTools);
    workspace.launch({.bundleID = "com.avid.ProTools"});
    EXPECT_FALSE(controller.openedForSend()) << "a Pro Tools started since has a window of its own";
}

TEST_F(VideoWindow, KeepsTheNoteOfTheUsersWindowWhenOursIsCancelled) {
    controller.swapIn();
    // The window was the user's, so there is nothing of ours to cancel, and the note must stay or
    // the window could not be restored.
    EXPECT_EQ(controller.cancelSwapOut(), std::nullopt);
    EXPECT_TRUE(controller.pendingNote());

    EXPECT_TRUE(controller.swapOut());
    controller.noteOpenedForSend();
    controller.swapIn();
    EXPECT_TRUE(controller.cancelSwapOut());
    EXPECT_FALSE(controller.pendingNote());
    EXPECT_FALSE(ticked);
}

TEST_F(VideoWindow, IsLeftAloneWhenItWasNotOpen) {
    setOpen(false);

    EXPECT_EQ(controller.swapIn(), Controller::SwapIn(Controller::WasNotOpen{}));
    EXPECT_FALSE(files.exists(notePath));
    EXPECT_TRUE(controller.swapOut());
    EXPECT_TRUE(notesAtPresses.empty());
}

TEST_F(VideoWindow, IsLeftAloneWhenTheNoteCannotBeWritten) {
    // A file where a folder is needed makes writing the note fail. Without a note the window must
    // not be closed, so no press may follow.
    home.write("Library", "a file in the folder's place");

    EXPECT_THAT(std::get<Controller::Failed>(controller.swapIn()).why,
                ::testing::StartsWith("restore note not written, so the video window was left alone: "));
    EXPECT_TRUE(notesAtPresses.empty());
}

TEST_F(VideoWindow, LeavesNoNoteWhenItCannotBeClosed) {
    item.onPress(nullptr);
    EXPECT_EQ(controller.swapIn(), Controller::SwapIn(Controller::Failed{"Window → Video could not be pressed"}));
    // closeIfOpen() and openIfClosed() have three results: true after a press, false when there
    // was nothing to do, and nullopt when it failed.
    EXPECT_EQ(controller.closeIfOpen(), std::nullopt);

    workspace.quit(proTools);
    EXPECT_EQ(controller.swapIn(), Controller::SwapIn(Controller::Failed{"Pro Tools' Window menu can't be read"}));
    EXPECT_FALSE(files.exists(notePath));
}

TEST_F(VideoWindow, KeepsItsNoteUntilItIsBack) {
    controller.swapIn();
    // Neither a lack of permission nor a failed press may cost the note, or a later try would have
    // nothing to restore from.
    accessibility.trusted = false;
    EXPECT_FALSE(controller.swapOut());
    accessibility.trusted = true;
    item.onPress(nullptr);
    EXPECT_FALSE(controller.swapOut());
    EXPECT_TRUE(controller.pendingNote());

    setOpen(true);
    EXPECT_TRUE(controller.swapOut()) << "the user reopened it, so nothing needs pressing";
    EXPECT_FALSE(controller.pendingNote());
}

TEST_F(VideoWindow, IsWaitedForOnlySoLong) {
    const double start = clock.uptime();
    EXPECT_EQ(controller.openIfClosed(), false);
    EXPECT_EQ(controller.closeIfOpen(), true);
    EXPECT_EQ(clock.uptime(), start);

    // From here a press flips the tick but leaves the window as it is, so the controller waits in
    // vain: about 4 s for it to open, then about 3 s for it to close. Both calls still return
    // true.
    item.onPress([this] { ticked = !ticked; });
    EXPECT_EQ(controller.openIfClosed(), true);
    EXPECT_NEAR(clock.uptime() - start, 4, 0.06);
    setOpen(true);
    EXPECT_EQ(controller.closeIfOpen(), true);
    EXPECT_NEAR(clock.uptime() - start, 7, 0.11);
}

} // namespace
} // namespace qm::testing
