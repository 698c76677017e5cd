/*
 * Drives the picture window and the notice banner through fake input, a fake desktop and a
 * hand-wound clock, and checks what they show and report. Mouse events go straight to the widgets,
 * while the fake input is kept in step with them. The frames that the user's actions lead to
 * arrive in one list, which most tests compare in order. Time passes only when a test advances the
 * scheduler, so a report that waits for a drag to settle needs an advance before it is checked.
 */
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/media/FFmpegPlayer.h"
#include "QMPlatform/follow/FollowPlayerWindow.h"
#include "QMPlatform/follow/PictureView.h"
#include "QMPlatform/follow/ProxyWaitBanner.h"
#include "tests/harness/TestMovie.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeInput.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestApplication.h"
#include "tests/support/Waiting.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gmock/gmock.h>

namespace qm {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TestMovie;
using Rect = BottomLeftRect;

// Does nothing to the windows but count the calls to bring one to the front, which tells a banner
// updated in place from one shown anew.
struct UnmanagedWindows final : host::FloatingWindows {
    int orderedFront = 0;

    void arrange(host::WindowNumber, host::WindowLevel, host::WindowBehavior) override {}
    void orderFront(host::WindowNumber) override { ++orderedFront; }
    void forget(host::WindowNumber) override {}
};

// Measured from the bottom left, so moving up the screen raises y, while mouse points in the view
// count down from its top left. 648 by 368 is a 640 by 360 picture with 8 more each way.
constexpr Rect start{100, 100, 648, 368};
constexpr Rect filled{26, 0, 1869, 1055};
constexpr QPoint middle(324, 184);

class FloatingWindowsTest : public ::testing::Test {
protected:
    // Frames set by the tests through show are not expected here; only moves, resizes and chosen
    // sizes are.
    FloatingWindowsTest() {
        picture.onUserMoved = [this](Rect frame) { moves.push_back(frame); };
    }

    // Gives the first top-level window of the type, hidden ones included, and throws when there is
    // none. With two of a type open, which one comes back depends on Qt's list.
    template <class Window>
    static Window& only() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<Window*>(widget))
                return *window;
        throw std::runtime_error("no such window");
    }
    static PictureView& view() { return only<PictureView>(); }

    void mouse(QWidget& widget, QEvent::Type type, QPoint point) {
        // A move leaves the buttons as they were, so a move after a press is a drag until a
        // release clears them.
        if (type != QEvent::MouseMove)
            input.buttons = type == QEvent::MouseButtonRelease ? 0 : host::Input::leftButton;
        // Mapped at the moment of sending: once a drag has moved the window, the same point in the
        // view lies elsewhere on the screen.
        const QPointF onScreen = widget.mapToGlobal(point);
        input.position = {onScreen.x(), onScreen.y()};
        // Qt names the button that caused the event apart from those held down: a move has no
        // causing button, and a release no longer counts the left one as held.
        QMouseEvent event(type, point, onScreen, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          input.buttons != 0 ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(&widget, &event);
    }
    void pressAndMove(QPoint from, QPoint by) {
        mouse(view(), QEvent::MouseButtonPress, from);
        mouse(view(), QEvent::MouseMove, from + by);
    }
    void release() { mouse(view(), QEvent::MouseButtonRelease, middle); }
    void click(QWidget& widget, QPoint point, QEvent::Type press = QEvent::MouseButtonPress) {
        mouse(widget, press, point);
        mouse(widget, QEvent::MouseButtonRelease, point);
        // Long enough for a move to settle, so a click's report is in the list when this returns.
        scheduler.advance(0.3);
    }
    // Reads the frame number out of the view's grabbed pixels, so it tells what is seen rather
    // than what the player believes. Nothing comes back when no numbered picture shows.
    std::optional<std::int64_t> frameShown() {
        scheduler.runUntilIdle();
        return TestMovie::frameNumber(view().grab().toImage());
    }

    // Members are built in this order and destroyed in reverse: the application must exist before
    // any widget, and the services and the player, which the window refers to, must outlive it.
    testing::TestApplication application;
    testing::ScratchFolder folder;
    host::ManualScheduler scheduler;
    testing::FakeDesktop desktop;
    testing::FakeInput input;
    UnmanagedWindows floating;
    WindowServices services{scheduler.main(), scheduler, desktop, input, floating};
    host::FFmpegPlayer player{scheduler, scheduler};
    FollowPlayerWindow picture{services, player};
    std::vector<Rect> moves;
};

TEST_F(FloatingWindowsTest, WhatIsSetBeforeTheFirstShowHoldsForIt) {
    picture.setEveryDesktop(true);
    picture.setBorder(10);
    picture.setLabelShown(false);
    picture.setNotice("Not part of the send");
    picture.reveal(VideoPlacement::front);
    // Choosing a size before the first show must neither open the window nor give it a frame.
    picture.sizeMenu().front().run();
    EXPECT_FALSE(picture.isVisible());
    EXPECT_EQ(picture.frame(), Rect{});

    picture.show({0, 0, 1280, 720}, VideoPlacement::behind);
    EXPECT_EQ(view().level(), 2);
    EXPECT_EQ(view().behavior(), 337U);
    EXPECT_FALSE(view().label.isVisible());
    // Laid out though hidden: the label ends at 8 + 1242 = 1250, 4 short of the grip at 1254.
    EXPECT_EQ(view().label.geometry(), QRect(8, 685, 1242, 27));
    EXPECT_EQ(view().grip.geometry(), QRect(1254, 694, 15, 15));
    EXPECT_TRUE(view().notice.isVisible());
    EXPECT_EQ(view().notice.font().pixelSize(), 23);
    EXPECT_EQ(view().notice.x(), 280);

    // The same settings must also reach a window that is already on the screen.
    picture.setEveryDesktop(false);
    picture.setPlacement(VideoPlacement::front);
    EXPECT_EQ(view().level(), 2147483646);
    EXPECT_EQ(view().behavior(), 322U);
}

TEST_F(FloatingWindowsTest, ThePictureShowsOnlyWhenNeitherBlankedNorCoveredAndPlaysOnConcealed) {
    const Path file = TestMovie{.rate = {25, 1}}.write(folder / "movie.mov");
    picture.load(file);
    // At 25 frames a second, 0.5 seconds is 12.5 frames, so frame 12 shows once the picture may be
    // seen.
    picture.apply({SeekCommand{0.5, true}, BlankCommand{true}});
    picture.setCovered(true);
    picture.show(start, VideoPlacement::front);
    picture.setCovered(false);
    EXPECT_EQ(frameShown(), std::nullopt);
    picture.setCovered(true);
    picture.apply({BlankCommand{false}});
    EXPECT_EQ(frameShown(), std::nullopt);
    picture.setCovered(false);
    // Loading the movie that is already loaded must keep its position; a real reload would lose
    // the seek to frame 12.
    picture.load(file);
    scheduler.advance(1);
    EXPECT_EQ(frameShown(), 12) << "neither reloaded, nor started by the seek";

    // Playback goes on while the window is concealed: 0.5 + 1 seconds is 37.5 frames, hence frame
    // 37 on return.
    picture.apply({PlayCommand{}});
    picture.conceal();
    scheduler.advance(1);
    picture.reveal(VideoPlacement::front);
    EXPECT_EQ(frameShown(), 37);
}

TEST_F(FloatingWindowsTest, AFailureIsReportedForTheMovieStillLoaded) {
    std::vector<std::string> failures;
    picture.onLoadFailed = [&](const Path& movie, const std::string& reason) {
        failures.push_back(movie.name() + ": " + reason);
    };
    // Neither file exists. The second load comes before the scheduler has run, so the first
    // movie's failure has no movie left to concern. The -2 is FFmpeg's negated system error 2, no
    // such file.
    picture.load(folder / "first.mov");
    picture.load(folder / "second.mov");
    scheduler.runUntilIdle();
    EXPECT_THAT(failures, ElementsAre("second.mov: FFmpeg -2 · error 2"));
    EXPECT_EQ(picture.movie(), folder / "second.mov");
}

TEST_F(FloatingWindowsTest, ADragIsReportedOnceItHasSettledWithTheButtonUpAndWithinReach) {
    picture.show(start, VideoPlacement::front);
    // Left by 700 would put x at -600, which comes back as 0. Up by 50 turns y from 100 into 150.
    pressAndMove(middle, {-700, -50});
    scheduler.advance(5);
    EXPECT_TRUE(picture.userMovePending());
    EXPECT_THAT(moves, IsEmpty());
    release();
    scheduler.advance(0.3);
    EXPECT_THAT(moves, ElementsAre(Rect{0, 150, 648, 368}));
    EXPECT_FALSE(picture.userMovePending());
}

TEST_F(FloatingWindowsTest, HidingEndsADragUnreported) {
    for (const auto leave : {&PictureWindow::hide, &PictureWindow::conceal}) {
        picture.show(start, VideoPlacement::front);
        pressAndMove(middle, {30, 0});
        (picture.*leave)();
        EXPECT_FALSE(picture.userMovePending());
        picture.show(start, VideoPlacement::front);
        // The fake input still holds the left button from the press before hiding, yet this move
        // must not carry the old drag on in the window shown again.
        mouse(view(), QEvent::MouseMove, {});
        release();
        scheduler.advance(5);
    }
    EXPECT_EQ(picture.frame(), start);
    EXPECT_THAT(moves, IsEmpty());
}

TEST_F(FloatingWindowsTest, AResizeIsReportedAtOnceUnlessItEndsWhereItBegan) {
    picture.show(start, VideoPlacement::front);
    // The press lies 3 points inside the right edge. Going out by 100 and back ends on the
    // starting frame, so there is nothing to report.
    pressAndMove({645, 100}, {100, 0});
    mouse(view(), QEvent::MouseMove, {645, 100});
    release();
    EXPECT_THAT(moves, IsEmpty());
    // Near the bottom right corner, 90 down makes the height 458, and the width follows to 808 to
    // keep 800 by 450 inside. The top stays at 468, so y becomes 468 - 458 = 10. No time is
    // advanced before the check.
    pressAndMove({635, 355}, {0, 90});
    release();
    EXPECT_THAT(moves, ElementsAre(Rect{100, 10, 808, 458}));
}

TEST_F(FloatingWindowsTest, ADoubleClickFillsTheScreenAndTheNextLeadsBack) {
    picture.movieSize = Size{1920, 1080};
    picture.show(start, VideoPlacement::front);
    const auto doubleClick = [&] { click(view(), middle, QEvent::MouseButtonDblClick); };
    doubleClick();
    // Filling from the menu while already filled is reported again, but must not replace the frame
    // to go back to; the next double click still leads to the start.
    picture.sizeMenu()[3].run();
    doubleClick();
    EXPECT_THAT(std::exchange(moves, {}), ElementsAre(filled, filled, start));

    // A filled window that is dragged counts as placed by the user: the next double click fills
    // again, and the one after returns to the dragged frame, 26 + 10 = 36 from the left.
    doubleClick();
    pressAndMove(middle, {10, 0});
    release();
    scheduler.advance(0.3);
    doubleClick();
    doubleClick();
    const Rect moved{36, 0, 1869, 1055};
    EXPECT_THAT(moves, ElementsAre(filled, moved, filled, moved));
}

TEST_F(FloatingWindowsTest, SizesAreMultiplesOfTheMovieAndTheWayBackNeedsAnAnchor) {
    picture.load(TestMovie{.frames = 2}.write(folder / "proxy.mov"));
    picture.show(start, VideoPlacement::front);
    scheduler.runUntilIdle();
    // A movie 1280 wide gives 640, its half, plus 8 for a width of 648.
    for (const auto& [movieSize, width] : {std::pair{Size{1280, 720}, 648}, {{720, 576}, 968}}) {
        picture.movieSize = movieSize;
        picture.sizeMenu().front().run();
        EXPECT_EQ(moves.back().width, width);
    }

    moves.clear();
    for (const std::optional<Rect>& anchor : {std::optional<Rect>(), std::optional(start)}) {
        picture.anchor = anchor;
        EXPECT_EQ(picture.sizeMenu().back().enabled, anchor.has_value());
        // Resting this long lets the controls hide, and the move then brings the bar up again
        // under the new anchor, before its last item is looked up and clicked.
        input.position = {};
        scheduler.advance(10);
        mouse(view(), QEvent::MouseMove, middle);
        click(view().bar, view().bar.rects().back().center());
    }
    EXPECT_THAT(moves, ElementsAre(start));
}

TEST_F(FloatingWindowsTest, TheControlsShowUntilThePointerRestsOffTheBarOrLeaves) {
    picture.show(start, VideoPlacement::front);
    mouse(view(), QEvent::MouseMove, middle);
    scheduler.advance(2);
    // This move restarts the wait: the controls are still there 2.4 seconds after it and gone at
    // 2.6, though 2 seconds had already passed since the first move.
    mouse(view(), QEvent::MouseMove, {2, 100});
    EXPECT_EQ(view().cursor().shape(), Qt::SizeHorCursor);
    scheduler.advance(2.4);
    EXPECT_TRUE(view().bar.isVisible());
    scheduler.advance(0.2);
    EXPECT_FALSE(view().bar.isVisible() || view().grip.isVisible());

    // Over the bar the wait doesn't run out. Leaving the window hides the controls at once and
    // must leave no timer behind.
    mouse(view(), QEvent::MouseMove, {324, 20});
    scheduler.advance(10);
    EXPECT_TRUE(view().bar.isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view(), &leave);
    EXPECT_FALSE(view().bar.isVisible());
    EXPECT_EQ(scheduler.pendingCount(), 0U);

    // A window only 39 wider than the bar has no room for it, so just the grip appears.
    picture.show({100, 100, view().bar.width() + 39.0, 300}, VideoPlacement::front);
    mouse(view(), QEvent::MouseMove, {100, 100});
    EXPECT_TRUE(view().grip.isVisible() && !view().bar.isVisible());
}

TEST_F(FloatingWindowsTest, ARightClickOpensTheSizeMenuOnlyBehind) {
    for (const VideoPlacement placement : {VideoPlacement::front, VideoPlacement::behind}) {
        // Hiding clears the controls between rounds, so a bar seen after the click was brought up
        // by that click.
        picture.hide();
        picture.show(start, placement);
        QContextMenuEvent event(QContextMenuEvent::Mouse, middle, view().mapToGlobal(middle));
        QApplication::sendEvent(&view(), &event);
        EXPECT_EQ(view().findChild<QMenu*>() != nullptr, placement == VideoPlacement::behind);
        EXPECT_EQ(view().bar.isVisible(), placement == VideoPlacement::front);
    }
    view().findChild<QMenu*>()->actions()[3]->trigger();
    EXPECT_THAT(moves, ElementsAre(filled));
}

/// A screen reader presses the close button as any button, and the keyboard, which can be brought to the notice,
/// presses it with the space bar. The notice that lets the pointer through never takes the keyboard.
TEST_F(FloatingWindowsTest, ANoticeIsUpdatedInPlaceAndClosesOnlyOnAReleaseOverItsButtonOrAPressOfIt) {
    int closes = 0;
    ProxyWaitBanner banner(services);
    banner.onClose = [&] { ++closes; };
    // The second call changes the frame, the detail and the level of the same panel; bringing it
    // to the front again would raise the count to 2.
    banner.show("Title", "Detail", {10, 10, 380, 54}, 25, 337);
    banner.show("Title", std::nullopt, {10, 10, 500, 54}, 2, 322);
    Panel& panel = only<Panel>();
    EXPECT_EQ(floating.orderedFront, 1);
    EXPECT_EQ(panel.level(), 2);

    QWidget& button = *panel.findChild<QWidget*>();
    // Placed from the right edge of the new width, 500 - 24 - 8 = 468, and centred in the height,
    // (54 - 24) / 2 = 15.
    EXPECT_EQ(button.geometry(), QRect(468, 15, 24, 24));
    mouse(button, QEvent::MouseButtonPress, {5, 5});
    mouse(button, QEvent::MouseButtonRelease, {-5, 5});
    EXPECT_EQ(closes, 0);
    click(button, {5, 5});
    EXPECT_EQ(closes, 1);

    QAccessibleInterface& element = *QAccessible::queryAccessibleInterface(&button);
    EXPECT_EQ(element.role(), QAccessible::Button);
    EXPECT_EQ(element.text(QAccessible::Name), "Close");
    EXPECT_TRUE(element.state().focusable);
    EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The press may arrive through the event loop, so the count is waited for, unlike after the
    // key below.
    element.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(testing::eventually([&] { return closes == 2; }));
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(closes, 3);

    banner.setClosable(false);
    EXPECT_FALSE(button.isVisible());
    ProxyWaitBanner hover(services);
    hover.setClosable(false);
    hover.show("Title", std::nullopt, {10, 10, 380, 54}, 25, 337);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &panel && dynamic_cast<Panel*>(window)) {
            EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        }
    }
}

/// The label strip and the notice on the picture are read as labels, with the words they show; the size bar's items
/// are buttons that a screen reader presses.
TEST_F(FloatingWindowsTest, AScreenReaderReadsTheWordsOnThePictureAndPressesItsSizes) {
    picture.show(start, VideoPlacement::front);
    picture.setLabel("Quillmar · Following RX · tab 1 · 01:00:08:00");
    picture.setNotice("Not part of the send");
    for (const auto& [caption, words] : {std::pair{&view().label, "Quillmar · Following RX · tab 1 · 01:00:08:00"},
                                         {&view().notice, "Not part of the send"}}) {
        QAccessibleInterface& element = *QAccessible::queryAccessibleInterface(caption);
        EXPECT_EQ(element.role(), QAccessible::StaticText) << words;
        EXPECT_EQ(element.text(QAccessible::Name).toStdString(), words);
    }

    int halves = 0;
    view().bar.setItems({{"Half", true, [&] { ++halves; }}, {"Over Pro Tools' Video", false, [] {}}});
    view().bar.show();
    QAccessibleInterface& bar = *QAccessible::queryAccessibleInterface(&view().bar);
    ASSERT_EQ(bar.childCount(), 2);
    std::vector<std::pair<std::string, bool>> heard;
    for (int index = 0; index < bar.childCount(); ++index) {
        QAccessibleInterface& item = *bar.child(index);
        EXPECT_EQ(item.role(), QAccessible::Button);
        // The bar keeps its rects in its own coordinates, while accessibility gives them on the
        // screen, so the corner is mapped and the size stays.
        EXPECT_EQ(item.rect(),
                  QRect(view().bar.mapToGlobal(view().bar.rects()[index].topLeft()), view().bar.rects()[index].size()));
        heard.emplace_back(item.text(QAccessible::Name).toStdString(), !item.state().disabled);
    }
    EXPECT_THAT(heard, ElementsAre(std::pair{"Half", true}, std::pair{"Over Pro Tools' Video", false}));
    bar.child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(testing::eventually([&] { return halves == 1; }));
}

} // namespace
} // namespace qm
