/*
 * Runs Quillmar beside Pro Tools on one screen and checks which of the two video windows show, in
 * what order, where the picture lies and whether a restore note exists. Most tests begin with
 * follow, which stores the settings, starts the app and seeks to a known frame. User, menu or peer
 * actions come next, and the comesTo helpers poll until the screen settles, because windows move
 * some time after the action. EitherPlacement runs its tests once with the picture in front and
 * once behind.
 */
#include "QMHost/portable/PosixFileSystem.h"
#include "QMPlatform/video/VideoWindowController.h"
#include "tests/harness/Studio.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

constexpr const char* restoreRow = "Restore Pro Tools' Video Window";

/// Quillmar's picture beside Pro Tools' video window.
class Placement : public ::testing::Test {
protected:
    /// The video windows on the screen, front to back.
    using Windows = std::vector<std::string>;
    // These lists are compared whole with onScreen, so the order counts and a second window of
    // either kind breaks the match.
    const Windows neither;
    const Windows ours{"ours"};
    const Windows theirs{"theirs"};
    const Windows oursOverTheirs{"ours", "theirs"};

    /// Starts Quillmar, and follows a send until its picture shows.
    void follow(const AppSettings& settings) {
        // The settings have to be stored before the start, as the app is launched with them.
        app.setDefaults({{std::string(AppSettings::key), PropertyData{settings.encoded()}}});
        studio.start();
        studio.send();
        // Expected frames in these tests follow 25 × seconds + 50: second 3 gives 125, 4 gives 150
        // and 6 gives 200, which is still inside the movie's 210 frames. A change of the movie's
        // rate moves them all.
        ASSERT_EQ(studio.frameAfterSeek(3), 125);
    }

    // Quillmar's window is told by its title and Pro Tools' by its owner's name. A window that
    // matches neither is skipped, so other windows on the screen don't disturb the comparison.
    Windows onScreen() {
        Windows shown;
        for (const ShownWindow& window : studio.stage.screen().windows())
            if (window.title == "Quillmar Picture")
                shown.emplace_back("ours");
            else if (window.ownerName == "Avid Video Engine")
                shown.emplace_back("theirs");
        return shown;
    }

    /// The restore note exists exactly while Pro Tools' window is away.
    ::testing::AssertionResult comesToShow(const Windows& wanted) {
        const bool open = std::ranges::count(wanted, "theirs") > 0;
        // Windows and note are checked in the same poll, so both must be right at one moment.
        // Wanting ours alone makes open false and demands a note; wanting ours over theirs makes
        // it true and demands that the note is gone.
        if (eventually([&] { return onScreen() == wanted && hasRestoreNote() != open; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << ::testing::PrintToString(onScreen()) << " shows, "
                                             << (hasRestoreNote() ? "with" : "without") << " a restore note";
    }

    ::testing::AssertionResult pictureComesTo(const TopLeftRect& frame) {
        // Kept outside the lambda so that the failure message can tell where the last poll found
        // the picture, or zeros if there was none.
        std::optional<ShownWindow> picture;
        if (eventually([&] { return (picture = studio.picture()) && picture->bounds == frame; }))
            return ::testing::AssertionSuccess();
        const TopLeftRect at = picture ? picture->bounds : TopLeftRect{};
        return ::testing::AssertionFailure() << fmt::format("it is at {},{} {}×{}", at.x, at.y, at.width, at.height);
    }

    // Returns once the window is activated, without waiting for Quillmar to react, so callers
    // follow it with a check that polls.
    void switchTo(const Peer& peer) {
        user.activate(studio.stage.screen().waitForWindow({.owner = peer.pid()}).number);
    }

    bool hasRestoreNote() const {
        return host::PosixFileSystem().exists(VideoWindowController::defaultNoteURL(studio.stage.home()));
    }

    /// Its frame counts its title bar only once the window manager has put one on it.
    void expectProToolsAsItWas() {
        // This also requires that the restore note is gone, since their window is among the wanted
        // ones.
        EXPECT_TRUE(comesToShow(theirs));
        TopLeftRect at;
        EXPECT_TRUE(eventually([&] { return (at = proTools.videoWindowBounds()) == videoWindow; }))
            << fmt::format("Pro Tools' video window is at {},{} {}×{}", at.x, at.y, at.width, at.height);
    }

    // The screen is wide enough for the menu to open beside the picture.
    Studio studio{{.movie = {.rate = {25, 1}, .frames = 210}, .stage = {.screen = {2200, 1000}}}};
    // These refer into studio, which must stay declared above them because members are initialised
    // in the order of their declaration.
    QuillmarApp& app = studio.app;
    Controls& controls = studio.controls;
    ProToolsPeer& proTools = studio.proTools;
    User& user = studio.stage.user();
    // Read while the fixture is built, before a test starts Quillmar, so it serves as the place to
    // which Pro Tools' window must return.
    const TopLeftRect videoWindow = proTools.videoWindowBounds();
};

TEST_F(Placement, InFrontThePictureCoversProToolsWindowOrClosesIt) {
    follow({});
    EXPECT_TRUE(comesToShow(oursOverTheirs));
    EXPECT_TRUE(pictureComesTo(videoWindow));

    // Same size, moved 120 right and 450 down, so a drag from centre to centre shifts the window
    // by just that much.
    const TopLeftRect elsewhere{videoWindow.x + 120, videoWindow.y + 450, videoWindow.width, videoWindow.height};
    user.drag(videoWindow.center(), elsewhere.center());
    EXPECT_TRUE(comesToShow(ours));
    app.waitForLog("SWAP IN · Pro Tools video window closed: the picture was moved off it");
    studio.sendBack();
    expectProToolsAsItWas();

    // The picture returns to where the user left it, off Pro Tools' window, so that window closes
    // again.
    studio.send();
    EXPECT_TRUE(comesToShow(ours));
    EXPECT_TRUE(pictureComesTo(elsewhere));
    controls.chooseFromMenu({"Picture Size", "Back Over Pro Tools' Video Window"});
    EXPECT_TRUE(comesToShow(oursOverTheirs));
    EXPECT_TRUE(pictureComesTo(videoWindow));
    // This has to come before the window is moved from outside, a step that is expected to log a
    // repair.
    EXPECT_THAT(app.logLines("⚠"), IsEmpty()) << "no repair was needed";

    proTools.tell("video place", 1000, 500, 480, 270);
    app.waitForLog("WINDOWS · repaired: the picture goes over Pro Tools' video window where it is now");
    // The bounds are read anew, as videoWindow still holds the place from before this move.
    EXPECT_TRUE(pictureComesTo(proTools.videoWindowBounds()));
    EXPECT_EQ(studio.frameAfterSeek(4), 150);
    EXPECT_THAT(app.logLines("WINDOW · placed by you"), SizeIs(1)) << "our own moves are not the user's";
}

TEST_F(Placement, BehindThePictureTakesProToolsWindowsPlaceUntilTheSendBackOrQuit) {
    follow({.placement = VideoPlacement::behind});
    EXPECT_TRUE(comesToShow(ours));
    EXPECT_TRUE(pictureComesTo(videoWindow));
    EXPECT_THAT(app.waitForLog("WINDOW · {"), HasSubstr("level 2"));
    // A note exists at this point, yet the menu doesn't offer the restore row while the send is
    // being followed.
    EXPECT_THAT(controls.menuTitles(), Not(Contains(restoreRow)));

    controls.chooseFromMenu({"Video in Front"});
    EXPECT_TRUE(comesToShow(oursOverTheirs));
    controls.chooseFromMenu({"Video Behind"});
    EXPECT_TRUE(comesToShow(ours));
    EXPECT_EQ(studio.frameAfterSeek(4), 150);
    studio.sendBack();
    expectProToolsAsItWas();
    EXPECT_THAT(app.logLines("⚠"), IsEmpty()) << "no repair was needed";

    // A second send, so that quitting has a window to bring back just as the send back had.
    studio.send();
    EXPECT_TRUE(comesToShow(ours));
    EXPECT_TRUE(app.quit().succeeded());
    expectProToolsAsItWas();
}

TEST_F(Placement, AfterACrashTheRestoreNoteBringsProToolsWindowBack) {
    follow({.placement = VideoPlacement::behind});
    app.kill();
    // Wanting neither window demands a restore note, so this also proves that the note outlived
    // the kill.
    EXPECT_TRUE(comesToShow(neither));

    studio.launch();
    app.waitForLog("LAUNCH · the last run ended without QUIT");
    controls.chooseFromMenu({restoreRow});
    expectProToolsAsItWas();
    EXPECT_THAT(controls.menuTitles(), Not(Contains(restoreRow)));
}

TEST_F(Placement, AWindowThatWasClosedStaysClosed) {
    proTools.setVideoWindowOpen(false);
    follow({.placement = VideoPlacement::behind});
    // comesToShow would not fit here: with Pro Tools' window away it demands a restore note.
    app.waitForLog("centered (never placed by you yet; no Pro Tools video window on screen)");
    studio.sendBack();
    EXPECT_TRUE(app.quit().succeeded());
    EXPECT_FALSE(proTools.videoWindowIsOpen());
}

TEST_F(Placement, APictureThatIsKeptUpComesAlongToTheEditorsDesktop) {
    follow({.anotherAppInFront = AnotherAppInFront::keepPicture});
    switchTo(proTools);
    EXPECT_EQ(studio.frameAfterSeek(4), 150);

    const host::WindowNumber editorWindow = studio.stage.screen().waitForWindow({.owner = studio.editor.pid()}).number;
    user.sendToDesktop(editorWindow, 1);
    user.switchToDesktop(1);
    user.activate(editorWindow);
    app.waitForLog("WINDOW · the picture comes to this desktop");
    EXPECT_EQ(studio.frameAfterSeek(5), 175);
    // Covers the whole test, including the earlier switch to Pro Tools.
    EXPECT_THAT(app.logLines("PICTURE · steps aside"), IsEmpty());
}

class EitherPlacement : public Placement, public ::testing::WithParamInterface<VideoPlacement> {
protected:
    void expectPictureBackAt(std::int64_t frame) {
        EXPECT_TRUE(comesToShow(GetParam() == VideoPlacement::front ? oursOverTheirs : ours));
        EXPECT_TRUE(pictureComesTo(videoWindow));
        // Waits without seeking, so the picture must find the editor's position by itself.
        EXPECT_EQ(studio.awaitFrame(frame), frame);
    }

    // Aims at the middle of a frame, so that rounding can't land on its neighbour.
    void parkAt(double seconds) { studio.editor.seek(studio.middleOfFrameAt(seconds)); }
};

TEST_P(EitherPlacement, BypassHideAndClearWorkFromTheMenu) {
    follow({.placement = GetParam()});
    controls.chooseFromMenu({"Bypass"});
    expectProToolsAsItWas();
    // The editor moves while the picture is away, so a picture that came back with its old frame,
    // 125, would fail the check for 150.
    parkAt(4);
    controls.chooseFromMenu({"Bypass"});
    expectPictureBackAt(150);

    controls.chooseFromMenu({"Hide Video Windows"});
    EXPECT_TRUE(comesToShow(neither));
    parkAt(5);
    controls.waitFor({.containing = "Video hidden · Following RX", .identifier = "statusItem"});
    controls.chooseFromMenu({"Show Video Windows"});
    expectPictureBackAt(175);

    controls.chooseFromMenu({"Hide Video Windows"});
    EXPECT_TRUE(comesToShow(neither));
    controls.chooseFromMenu({"Clear This Send's Picture"});
    expectProToolsAsItWas();
    EXPECT_THAT(controls.menuTitles(), Contains("Picture cleared: the next send starts fresh"));
    EXPECT_THAT(app.logLines("⚠"), IsEmpty()) << "no repair was needed";

    studio.send();
    parkAt(6);
    expectPictureBackAt(200);
}

TEST_P(EitherPlacement, ThePictureStepsAsideForAnotherApplication) {
    const EditorPeer other(studio.stage, {"--as", "acoustica"});
    follow({.placement = GetParam()});
    switchTo(other);
    expectProToolsAsItWas();
    EXPECT_THAT(app.waitForLog("PICTURE · steps aside · Acoustica"), HasSubstr("Pro Tools' video window back"));
    parkAt(4);
    switchTo(studio.editor);
    expectPictureBackAt(150);

    switchTo(proTools);
    expectProToolsAsItWas();
    app.waitForLog("PICTURE · steps aside · Pro Tools is in front");
    switchTo(studio.editor);
    expectPictureBackAt(150);
    EXPECT_THAT(app.logLines("⚠"), IsEmpty()) << "no repair was needed";
}

TEST_P(EitherPlacement, HideAllVideoLeavesNoneOutsideTheEditorAndProTools) {
    const EditorPeer other(studio.stage, {"--as", "acoustica"});
    follow({.placement = GetParam(), .anotherAppInFront = AnotherAppInFront::hideAllVideo});
    switchTo(other);
    EXPECT_TRUE(comesToShow(neither));
    switchTo(proTools);
    expectProToolsAsItWas();
    switchTo(other);
    EXPECT_TRUE(comesToShow(neither));
    switchTo(studio.editor);
    // The editor wasn't moved in between, so the frame is still the one from follow.
    expectPictureBackAt(125);
}

INSTANTIATE_TEST_SUITE_P(Sides, EitherPlacement, ::testing::Values(VideoPlacement::front, VideoPlacement::behind),
                         [](const auto& side) { return std::string(rawValue(side.param)); });

} // namespace
} // namespace qm::testing
