/*
 * Shows the real picture window under a window manager and checks it from outside, by the pixels
 * grabbed from the screen and the places and order that the window server tells. The fixture loads
 * test movies whose frames carry a readable number, so a grab tells which frame is up. Commands go
 * in through picture, user gestures through user, and what comes back is gathered by two callbacks
 * in seeksDone and moves. Since painting and window moves take time, most checks try again until
 * they hold. The tests count from the top left and the picture from the bottom left, so frames
 * pass through flip both ways.
 */
#include "QMCore/support/Collections.h"
#include "QMPlatform/follow/ProxyWaitBanner.h"
#include "tests/harness/StagedPicture.h"
#include "tests/harness/TestMovie.h"
#include "tests/support/Waiting.h"

#include <QWidget>

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::IsEmpty;

// A picture of 640 by 360 within a border of 4 on every side.
constexpr TopLeftRect start{300, 200, 648, 368};

class Picture : public ::testing::Test, protected StagedPicture {
protected:
    Picture() {
        picture.onSeekFinished = [this](double) { ++seeksDone; };
        picture.onUserMoved = [this](BottomLeftRect frame) { moves.push_back(flip(frame)); };
        // Keeps the pointer off the picture, which at its start place reaches from 300 to 948
        // across and from 200 to 568 down.
        user.moveTo({1500, 950});
    }

    void show(const TopLeftRect& frame = start, VideoPlacement placement = VideoPlacement::front) {
        picture.show(flip(frame), placement);
        // Both sides have to agree, as the window server and the picture can learn of a move at
        // different times. Tests that go on from here may take the place as settled.
        ASSERT_TRUE(eventually([&] { return placeOf("Picture") == frame && picture.onScreenHere(); }))
            << "asked for " << described(frame) << "; the window server has it at "
            << (placeOf("Picture") ? described(*placeOf("Picture")) : "no place") << ", Quillmar at "
            << described(flip(picture.frame())) << (picture.onScreenHere() ? "" : ", and not on this screen");
    }
    static std::string described(const TopLeftRect& rect) {
        return fmt::format("{},{} {}x{}", rect.x, rect.y, rect.width, rect.height);
    }
    void seek(double seconds) {
        // Read before the command, so a report that comes at once is counted too. A finished seek
        // doesn't yet mean a painted frame, so callers go on to comesToShow.
        const int before = seeksDone;
        picture.apply({SeekCommand{seconds}});
        ASSERT_TRUE(eventually([&] { return seeksDone == before + 1; }));
    }
    // Empty when no number can be read, as under a cover. An empty result compares as less than
    // any number, so waits such as "> 20" simply go on.
    std::optional<std::int64_t> frameOnScreen() { return TestMovie::frameNumber(screen.grab(flip(picture.frame()))); }
    bool comesToShow(std::int64_t frame) {
        return eventually([&] { return frameOnScreen() == frame; });
    }
    bool comesToBe(const QColor& color, TopLeftPoint point) {
        return eventually([&] { return screen.colorAt(point) == color; });
    }
    std::optional<TopLeftRect> placeOf(const std::string& title) {
        const auto window = screen.window({.title = title});
        return window ? std::optional(window->bounds) : std::nullopt;
    }
    bool comesInFront(const std::string& front, const std::string& back) {
        return eventually([&] {
            const auto titles = mapped(screen.windows(), [](const ShownWindow& window) { return window.title; });
            // Windows are listed from front to back. If the front one is missing, its search ends
            // at end(), which is never before the other, so the answer is false.
            const auto behind = std::ranges::find(titles, back);
            return behind != titles.end() && std::ranges::find(titles, front) < behind;
        });
    }
    /// Stands in for one of the editor's windows.
    std::unique_ptr<QWidget> openWindow(const char* title, Qt::WindowFlags flags = Qt::Window) {
        auto window = std::make_unique<QWidget>(nullptr, flags);
        window->setWindowTitle(title);
        window->setGeometry(100, 100, 900, 600);
        window->show();
        // Waits for the window to be on screen and gives it the keyboard, which the picture must
        // not take later.
        user.activate(screen.waitForWindow({.title = title}).number);
        return window;
    }
    /// Another window covers the picture at the place where it was first shown, and goes, and so the picture is
    /// painted whole again.
    void uncoverAfterACover() {
        const auto cover = openWindow("Module", Qt::Window | Qt::WindowStaysOnTopHint);
        cover->setGeometry(start.x - 20, start.y - 20, start.width + 40, start.height + 40);
        // The cover has to be seen on screen before it goes, or there might be nothing to uncover.
        ASSERT_TRUE(eventually([&] { return !frameOnScreen(); }));
        cover->hide();
    }
    /// The one report that the gesture leads to.
    std::optional<TopLeftRect> settledFrame() {
        // A report alone isn't enough: the gesture counts as over when no move is pending either.
        if (!eventually([&] { return !moves.empty() && !picture.userMovePending(); }))
            return std::nullopt;
        EXPECT_EQ(moves.size(), 1U);
        // Empties the list, so that the next gesture is counted from zero.
        const TopLeftRect frame = std::exchange(moves, {}).back();
        EXPECT_TRUE(eventually([&] { return placeOf("Picture") == frame; }));
        return frame;
    }

    // Refers to the stage of the base class, which is built first. The constructor's body can use
    // it, since members are set up before that body runs.
    User& user = stage.user();
    ScreenReader& screen = stage.screen();
    int seeksDone = 0;
    std::vector<TopLeftRect> moves;
};

TEST_F(Picture, ASeekShowsExactlyTheFrameThatHoldsItsTime) {
    show();
    for (const TestMovie::Rate rate : {TestMovie::Rate{24000, 1001}, {25, 1}, {30000, 1001}, {60000, 1001}}) {
        // With 120 frames the last is 119, so a seek to the movie's very end must show 119, and
        // one to a time before zero must show 0.
        const TestMovie movie{.rate = rate, .frames = 120};
        picture.load(movie.write(stage.folder() / (std::to_string(rate.numerator) + ".mov")));

        // No two neighbours ask for the same frame, so what shows is always this seek's doing.
        std::vector<std::pair<double, std::int64_t>> seeks{
            {movie.middleOf(77), 77}, {0, 0}, {movie.startOf(119), 119}, {-1, 0}, {movie.seconds(), 119}};
        // Tests both sides of each frame's start. At 25 frames a second, frame 62 starts at 2.48
        // s, and a time 1/48000 s earlier must still show 61.
        for (const std::int64_t frame : {1, 62, 3, 104, 15, 118})
            append(seeks, {{movie.startOf(frame), frame}, {movie.startOf(frame) - 1.0 / 48000, frame - 1}});
        for (const auto& [seconds, frame] : seeks) {
            seek(seconds);
            ASSERT_TRUE(comesToShow(frame)) << seconds << " s at " << rate.perSecond() << " shows "
                                            << frameOnScreen().value_or(-1) << ", not " << frame;
        }
    }
}

TEST_F(Picture, ItShowsTheLatestFrameAgainWhereItIsUncoveredAndUnderItsLabel) {
    const TestMovie movie{.frames = 120};
    picture.load(movie.write(stage.folder() / "movie.mov"));
    show(start, VideoPlacement::behind);
    // Ends on a lower number than the ones before, so an older frame coming back after the cover
    // would be noticed.
    for (const std::int64_t frame : {40, 77, 12}) {
        seek(movie.middleOf(frame));
        ASSERT_TRUE(comesToShow(frame));
    }
    // A strip 6 high near the lower edge, where the label lies over the picture.
    const TopLeftRect underLabel{start.x + 10, start.y + start.height - 20, 40, 6};
    const QImage label = screen.grab(underLabel);
    uncoverAfterACover();
    EXPECT_TRUE(comesToShow(12));
    // Painted whole again, it has the label over the picture as it had after the seeks.
    EXPECT_EQ(screen.grab(underLabel), label);
}

TEST_F(Picture, ItsLabelTakesNewWordsWithTheNextFrameWhilePlayingAsWholePaintsShowThem) {
    const TestMovie movie{.frames = 1200};
    picture.load(movie.write(stage.folder() / "movie.mov"));
    show(start, VideoPlacement::behind);
    seek(movie.middleOf(12));
    ASSERT_TRUE(comesToShow(12));
    const TopLeftRect label{start.x + 8, start.y + 341, 400, 19};
    const QImage before = screen.grab(label);

    picture.apply({PlayCommand{}});
    // Set while the movie plays, so the new words have to come with the frames and not with a
    // paint of the whole window.
    picture.setLabel("Quillmar · FOLLOWING · a label that the frames bring");
    // From frame 12 this leaves several frames for the label to arrive with.
    ASSERT_TRUE(eventually([&] { return frameOnScreen() > 20; }));
    picture.apply({PauseCommand{}});
    // Back to the frame of the first grab, so a difference between the two can come just from the
    // words.
    seek(movie.middleOf(12));
    ASSERT_TRUE(comesToShow(12));
    const QImage played = screen.grab(label);
    EXPECT_NE(played, before);

    // Painted whole again, it has the same words over the same frame.
    uncoverAfterACover();
    EXPECT_TRUE(comesToShow(12));
    EXPECT_EQ(screen.grab(label), played);
}

TEST_F(Picture, ItPlaysAndParksOnTheFrameOfItsClock) {
    const TestMovie movie{.frames = 1200};
    picture.load(movie.write(stage.folder() / "movie.mov"));
    show();
    seek(movie.startOf(10));
    picture.apply({PlayCommand{}, SetRateCommand{1.06F}});
    ASSERT_TRUE(eventually([&] { return frameOnScreen() > 30; }));
    // Hiding has to stop the player too: no pause is sent, yet the rate must be 0.
    picture.hide();
    const PlayerSnapshot parked = picture.snapshot();
    EXPECT_EQ(parked.rate, 0);

    show({20, 30, 240, 138});
    // Rounds down to the frame that holds the time. The small addition helps a time that falls a
    // hair short of a frame's start, so that 39.9998 gives 40 and not 39.
    EXPECT_TRUE(comesToShow(static_cast<std::int64_t>(parked.time * movie.rate.perSecond() + 0.0005)));
}

TEST_F(Picture, ItIsBlackOutsideTheMovieAndBesideItWithinItsBorder) {
    // Scaled to a height of 360 this movie is 480 wide, which leaves 80 of black on either side.
    // With the border of 4, the picture starts at column 84.
    picture.load(TestMovie{.width = 240, .height = 180}.write(stage.folder() / "movie.mov"));
    // The label would otherwise spoil the comparison with an all black image.
    picture.setLabelShown(false);
    show();
    ASSERT_TRUE(comesToShow(0));
    picture.setBorderColor(PictureWindow::color(BorderTint::handle));
    // Column 3 is the last of the border and column 4 the first of the black beside the movie.
    EXPECT_TRUE(comesToBe({255, 59, 48}, {start.x + 3, start.midY()}));
    EXPECT_EQ(screen.colorAt({start.x + 4, start.midY()}), Qt::black);
    EXPECT_EQ(screen.colorAt({start.x + 83, start.y + 10}), Qt::black);
    EXPECT_NE(screen.colorAt({start.x + 84, start.y + 10}), Qt::black);

    QImage black(640, 360, QImage::Format_RGB32);
    black.fill(Qt::black);
    // The grab is converted first, because images of different formats don't compare as equal.
    const auto isBlack = [&] { return screen.grab(start.insetBy(4, 4)).convertToFormat(black.format()) == black; };
    picture.apply({PauseCommand{}, BlankCommand{true}});
    // The seek is done while blanked and must not show. Afterwards frame 35 appears, since 1.5 ×
    // 24000/1001 is 35.96, rounded down.
    seek(1.5);
    EXPECT_TRUE(eventually(isBlack));
    picture.apply({BlankCommand{false}});
    EXPECT_TRUE(comesToShow(35));
    picture.unload();
    EXPECT_TRUE(eventually(isBlack));
}

TEST_F(Picture, TheUsersMovesAreReportedAndTheProgramsAreNot) {
    const auto editor = openWindow("Editor");
    const host::WindowNumber hasKeyboard = screen.activeWindow();
    show();
    // The user is busy in the editor meanwhile.
    user.moveTo({150, 650});
    // The button stays down through all the moves below, so a held button alone must not make them
    // look like the user's. The point lies in the editor, left of the picture.
    user.press();
    // Each time it comes back, the window manager may take it through other places on its way.
    for (int step = 40; step > 0; --step) {
        picture.show(flip(TopLeftRect{start.x + 7 * step, start.y + step, 400.0 + step, 300}), VideoPlacement::front);
        if (step % 2 == 1) {
            picture.conceal();
            show();
            ASSERT_FALSE(picture.userMovePending()) << "shown again after the move to " << step;
        }
    }
    // Expected to fail after watching for half a second. A false report would also show up below,
    // where settledFrame allows just one.
    EXPECT_FALSE(eventually([&] { return picture.userMovePending(); }, 0.5));
    user.release();

    user.drag({600, 400}, {700, 450});
    EXPECT_EQ(settledFrame(), (TopLeftRect{400, 250, 648, 368}));
    // Column 1045 is in the right border, which now covers 1044 to 1047. Pulling it 160 to the
    // left leaves 480 inside, hence 270 of height, and 488 by 278 with the border.
    user.drag({1045, 400}, {885, 400});
    EXPECT_EQ(settledFrame(), (TopLeftRect{400, 250, 488, 278}));
    // Fills the width: 1592 inside gives 895.5 of height, so 896, and 904 with the border. That
    // leaves 48 above and below on a screen 1000 high.
    user.doubleClick({600, 400});
    EXPECT_EQ(settledFrame(), (TopLeftRect{0, 48, 1600, 904}));

    // Through the window manager, as by its own key and drag, also in the moment after a request or a show.
    const std::string window = std::to_string(screen.waitForWindow({.title = "Picture"}).number);
    user.xdotool({"windowmove", window, "30", "20"});
    EXPECT_EQ(settledFrame(), (TopLeftRect{30, 20, 1600, 904}));
    picture.conceal();
    show();
    // Comes right after the show, and must still be told apart from the program's own placing.
    user.xdotool({"windowmove", window, "60", "40"});
    EXPECT_EQ(settledFrame(), (TopLeftRect{60, 40, 648, 368}));
    EXPECT_EQ(screen.activeWindow(), hasKeyboard);
}

TEST_F(Picture, ItKnowsItsPlaceAfterTheWindowManagerHasTakenADetour) {
    show();
    const std::string window = std::to_string(screen.waitForWindow({.title = "Picture"}).number);
    user.xdotool({"windowmove", window, "0", "0"});
    // The detour has to be noticed first, or the check below could pass on the old frame before
    // any move arrived.
    ASSERT_TRUE(eventually([&] { return flip(picture.frame()) != start; }));
    user.xdotool({"windowmove", window, "300", "200"});
    EXPECT_TRUE(eventually([&] { return flip(picture.frame()) == start; }));
}

TEST_F(Picture, ItKeepsItsLevelAmongTheEditorsWindows) {
    const auto editor = openWindow("Editor");
    const auto module = openWindow("Module", Qt::Window | Qt::WindowStaysOnTopHint);
    show(start, VideoPlacement::behind);
    EXPECT_TRUE(comesInFront("Module", "Quillmar Picture"));
    // Making the editor active would raise it over an ordinary window, but the picture must stay
    // in front.
    user.activate(screen.waitForWindow({.title = "Editor"}).number);
    EXPECT_TRUE(comesInFront("Quillmar Picture", "Editor"));

    picture.setPlacement(VideoPlacement::front);
    EXPECT_TRUE(comesInFront("Quillmar Picture", "Module"));
    user.activate(screen.waitForWindow({.title = "Module"}).number);
    EXPECT_TRUE(comesInFront("Quillmar Picture", "Module"));
}

TEST_F(Picture, ItStaysOnItsDesktopUntilFetchedUnlessItIsOnAll) {
    show();
    user.switchToDesktop(1);
    EXPECT_TRUE(eventually([&] { return !picture.onScreenHere(); }));
    // Visible means shown at all, on whichever desktop, which is why onScreenHere is asked
    // separately.
    EXPECT_TRUE(picture.isVisible());
    picture.bringToThisDesktop();
    EXPECT_TRUE(eventually([&] { return picture.onScreenHere(); }));

    picture.setEveryDesktop(true);
    picture.conceal();
    show();
    user.switchToDesktop(0);
    // Right after the request the old desktop may still be up, and the check below would pass too
    // early.
    letTimePass(0.3);
    EXPECT_TRUE(eventually([&] { return picture.onScreenHere(); }));
    // Changing desktops must not be taken for a move by the user.
    EXPECT_THAT(moves, IsEmpty());
}

TEST_F(Picture, ANoticeIsClosedByItsButtonOrLetsClicksThrough) {
    const auto editor = openWindow("Editor");
    const host::WindowNumber hasKeyboard = screen.activeWindow();
    show();
    const TopLeftRect place{434, 300, NoticePanel::width, NoticePanel::height};
    const auto showNotice = [&](NoticePanel& notice) {
        notice.show("Making a proxy", "About 10 s left", flip(place), PictureWindow::level(VideoPlacement::front),
                    PictureWindow::collectionBehavior(false));
        EXPECT_TRUE(eventually([&] { return placeOf("Notice") == place; }));
        // This helper looks for whole titles, while placeOf finds the same window by a part of its
        // title.
        EXPECT_TRUE(comesInFront("Quillmar Notice", "Quillmar Picture"));
    };

    ProxyWaitBanner notice(windowServices);
    // The button just reports the click, and it is this handler that hides the notice.
    notice.onClose = [&] { notice.hide(); };
    showNotice(notice);
    user.click({place.maxX() - 20, place.midY()});
    // The first notice has to be gone before the second comes, as both are found by the same
    // title.
    EXPECT_TRUE(eventually([&] { return !notice.isVisible() && !placeOf("Notice"); }));

    ProxyWaitBanner hover(windowServices);
    hover.setClosable(false);
    showNotice(hover);
    // Starts on the notice but moves the picture beneath it by 50, from 300 to 350, because a
    // notice that can't be closed lets the pointer through.
    user.drag(place.center(), {place.midX() + 50, place.midY()});
    EXPECT_EQ(settledFrame(), (TopLeftRect{350, 200, 648, 368}));
    EXPECT_EQ(screen.activeWindow(), hasKeyboard);
}

} // namespace
} // namespace qm::testing
