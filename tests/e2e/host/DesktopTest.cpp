#include "QMCore/support/Collections.h"
#include "QMHost/linux/XdgOpener.h"
#include "QMHost/portable/media/PictureMemory.h"
#include "tests/harness/StagedHost.h"
#include "tests/support/Waiting.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gmock/gmock.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace qm::testing {
namespace {

using namespace host;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

/// Moves the notes' contents there and waits until the screen shows it.
ShownWindow place(Stage& stage, Peer& notes, TopLeftRect content) {
    // The window has to be there before it can be told to move.
    stage.screen().waitForWindow({.owner = notes.pid()});
    notes.tell("place", content.x, content.y, content.width, content.height);
    // Reads the window afresh each time, since an earlier reading would keep the old position.
    const auto current = [&] { return stage.screen().waitForWindow({.owner = notes.pid()}); };
    EXPECT_TRUE(eventually([&] { return current().content == content; }));
    return current();
}

struct X11 : ::testing::Test, StagedHost {
    // Compares the whole list in order, so a surplus window or a wrong stacking order fails too.
    // An empty list means that no window is left.
    bool ownersBecome(const std::vector<ProcessID>& frontToBack) {
        return eventually([&] {
            return mapped(desktop.onScreenWindows(), [](const WindowInfo& shown) { return shown.owner; }) ==
                   frontToBack;
        });
    }
    WindowNumber showOwn(QWidget& window, Qt::WindowFlags flags = Qt::Window) {
        window.setWindowFlags(flags);
        window.setGeometry(1000, 600, 200, 150);
        window.show();
        // The native window, and with it the handle, is there only once the widget has been shown.
        const auto number = static_cast<WindowNumber>(window.windowHandle()->winId());
        EXPECT_TRUE(eventually([&] { return desktop.onScreenWindow(number).has_value(); }));
        return number;
    }

    User& user = stage.user();
};

TEST_F(X11, TheWindowListFollowsStackingMovesAndHiding) {
    Peer notes = stage.start("notes");
    const ShownWindow first = place(stage, notes, {100, 120, 400, 300});
    // The same program under another owner name, which must reach the window list.
    Peer helper = stage.start("notes", {"--window-owner", "Video Helper"});
    const ShownWindow second = place(stage, helper, {300, 200, 500, 320});
    ASSERT_TRUE(ownersBecome({helper.pid(), notes.pid()}));
    EXPECT_EQ(desktop.onScreenWindow(first.number).value().ownerName, "Notes");
    EXPECT_EQ(desktop.onScreenWindow(second.number).value().ownerName, "Video Helper");

    user.activate(first.number);
    EXPECT_TRUE(ownersBecome({notes.pid(), helper.pid()}));

    const TopLeftRect content{640, 400, 320, 240};
    place(stage, notes, content);
    EXPECT_TRUE(eventually([&] {
        const TopLeftRect bounds = desktop.onScreenWindow(first.number).value().bounds;
        // The bounds include the frame around the content. With content at y = 400 and 320 wide,
        // the top must be above 390, for the title bar, and the width below 330, so no wide shadow
        // is counted.
        return bounds.contains(content) && bounds.y < content.y - 10 && bounds.width < content.width + 10;
    }));

    notes.tell("show off");
    EXPECT_TRUE(ownersBecome({helper.pid()}));
    // A hidden window must vanish from the lookup by number as well as from the list.
    EXPECT_FALSE(desktop.onScreenWindow(first.number));
    helper.kill();
    EXPECT_TRUE(ownersBecome({}));
}

TEST_F(X11, OnlyOrdinaryWindowsAreOnLayerZero) {
    const std::pair<Qt::WindowFlags, bool> kinds[] = {{Qt::Window, true},
                                                      {Qt::Dialog, true},
                                                      {Qt::Window | Qt::FramelessWindowHint, true},
                                                      {Qt::Window | Qt::WindowStaysOnTopHint, false},
                                                      {Qt::Tool, false},
                                                      {Qt::ToolTip, false}};
    for (const auto& [flags, ordinary] : kinds) {
        // A new widget for each kind, gone at the end of the round, so one kind's flags can't
        // affect the next.
        QWidget window;
        SCOPED_TRACE(flags.toInt());
        const WindowNumber number = showOwn(window, flags);
        EXPECT_EQ(desktop.onScreenWindow(number).value().layer == 0, ordinary);
    }
}

TEST_F(X11, TheFrontApplicationIsAPeerAStrangerOrOurselves) {
    Peer peer = stage.start("notes");
    const WindowNumber peers = stage.screen().waitForWindow({.owner = peer.pid()}).number;
    // This one doesn't announce itself, so only its process and name are known, with no bundle
    // identifier.
    Peer stranger = stage.start("notes", {"--unannounced"});
    const WindowNumber strangers = stage.screen().waitForWindow({.owner = stranger.pid()}).number;
    QWidget own;
    const WindowNumber ours = showOwn(own);

    // Declared before the observer, whose callback writes to it, and so destroyed after it.
    std::optional<RunningApplication> told;
    const auto observing = workspace.onActivated([&](const RunningApplication& front) { told = front; });
    // Each visit goes to another application than the one before, so each has to bring a change.
    const std::pair<WindowNumber, RunningApplication> visits[] = {
        {peers, workspace.application(peer.pid()).value()},
        {ours, {getpid(), std::string(QuillmarApp::bundleID), "Quillmar"}},
        {strangers, {.pid = stranger.pid(), .name = "Notes"}}};
    for (const auto& visit : visits) {
        user.activate(visit.first);
        // The notice and a direct question must agree on the same application.
        EXPECT_TRUE(eventually([&] { return told == visit.second && workspace.frontApplication() == told; }))
            << visit.second.name;
        EXPECT_TRUE(workspace.isRunning(visit.second));
    }
    stranger.kill();
    // The record taken while it ran has to be recognised as ended.
    EXPECT_FALSE(workspace.isRunning(visits[2].second));
}

TEST_F(X11, OnlyTheCurrentDesktopsWindowsAreListed) {
    Peer here = stage.start("notes");
    Peer there = stage.start("notes");
    user.sendToDesktop(stage.screen().waitForWindow({.owner = there.pid()}).number, 1);
    EXPECT_TRUE(ownersBecome({here.pid()}));

    int changes = 0;
    // Subscribed after the window was sent away, so only the two switches below are counted.
    const auto observing = desktop.onDesktopChanged([&] { ++changes; });
    user.switchToDesktop(1);
    EXPECT_TRUE(ownersBecome({there.pid()}));
    user.switchToDesktop(0);
    EXPECT_TRUE(ownersBecome({here.pid()}));
    EXPECT_TRUE(eventually([&] { return changes == 2; }));
}

TEST_F(X11, KeysAndButtonsResetTheInputClockAndMotionDoesNot) {
    Peer notes = stage.start("notes");
    const TopLeftPoint inside = place(stage, notes, {100, 120, 400, 300}).content.center();
    // True if the last key or click came after `uptime`. With `uptime` at 100 and the clock at
    // 100.5, input 0.2 s ago passes, as 0.2 is at most 0.5; input 0.8 s ago doesn't.
    const auto inputSince = [&](double uptime) { return input.sinceKeyOrClick() <= real.clock.uptime() - uptime; };

    letTimePass(0.01);
    double before = real.clock.uptime();
    user.moveTo(inside);
    EXPECT_EQ(input.pointer(), inside);
    // Gives a mistaken reset time to arrive, since something that must not happen can't be polled
    // for.
    letTimePass(0.05);
    EXPECT_FALSE(inputSince(before));

    user.key("space");
    EXPECT_TRUE(eventually([&] { return inputSince(before); }));

    // A new starting time, or the space key above would satisfy the check for the button.
    before = real.clock.uptime();
    user.press();
    EXPECT_TRUE(eventually([&] { return input.pressedButtons() == Input::leftButton && inputSince(before); }));
    // With both buttons down, the left one is let go first, so the mask must drop just that button
    // and keep the right one.
    user.press(User::Button::right);
    user.release();
    EXPECT_TRUE(eventually([&] { return input.pressedButtons() == Input::rightButton; }));
    user.release(User::Button::right);
    EXPECT_TRUE(eventually([&] { return input.pressedButtons() == 0; }));
}

TEST_F(X11, ScrollingIsReportedInOtherApplicationsOnly) {
    Peer notes = stage.start("notes");
    const TopLeftPoint theirs = place(stage, notes, {100, 120, 400, 300}).content.center();
    // Notes that the wheel event really arrived in our own window, so the lack of a report isn't
    // due to a lost event.
    struct Wheeled : QWidget {
        void wheelEvent(QWheelEvent*) override { turned = true; }
        bool turned = false;
    } own;
    const TopLeftPoint ours = desktop.onScreenWindow(showOwn(own)).value().bounds.center();
    std::vector<double> steps;
    const auto observing = input.onScroll([&](const ScrollEvent& step) { steps.push_back(step.deltaY); });

    // Our own window is scrolled first: a step wrongly reported for it would lead the list and
    // break the exact comparison at the end.
    user.moveTo(ours);
    user.scroll(1);
    const double afterScroll = real.clock.uptime();
    // The key serves as a marker: once the input clock has seen it, the scroll sent before it has
    // had its turn.
    user.key("shift");
    ASSERT_TRUE(eventually([&] { return own.turned && input.sinceKeyOrClick() < real.clock.uptime() - afterScroll; }));
    user.moveTo(theirs);
    // Two clicks of the wheel come as two separate steps, with the sign turned round: −2 gives 1
    // and 1, and 1 gives −1.
    user.scroll(-2);
    user.scroll(1);
    EXPECT_TRUE(eventually([&] { return steps.size() >= 3; }));
    EXPECT_THAT(steps, ElementsAre(1, 1, -1));
}

TEST_F(X11, AtDoubleScaleEverythingIsInPoints) {
    Stage doubled({.screen = {800, 500}, .scale = 2});
    Peer notes = doubled.start("notes");
    const ShownWindow window = place(doubled, notes, {100, 120, 400, 300});
    // The fixture's services belong to its own stage, so the second stage's display is asked for
    // and opened by hand.
    const std::string display = doubled.run({Path("printenv"), {"DISPLAY"}}).output;
    const auto x = must(X11Connection::open(display.substr(0, display.find('\n'))));
    const X11Desktop scaled(*x, real.scheduler.main(), 2);
    const X11Input scaledInput(*x, scaled, real.scheduler.main(), real.clock);

    EXPECT_EQ(scaled.mainScreen().value().frame, (BottomLeftRect{0, 0, 800, 500}));
    EXPECT_EQ(scaled.mainScreen().value().visibleFrame, (BottomLeftRect{0, 0, 800, 500}));
    EXPECT_EQ(scaled.onScreenWindow(window.number).value().bounds, window.bounds);
    doubled.user().moveTo({250, 333});
    EXPECT_EQ(scaledInput.pointer(), (TopLeftPoint{250, 333}));

    notes.tell("paint #3060c0");
    // The last point of the content: 100 + 400 − 1 and 120 + 300 − 1.
    EXPECT_TRUE(eventually([&] { return doubled.screen().colorAt({499, 419}).rgb() == 0xff3060c0; }));
    // Starts 10 points left of the screen. At scale 2, 200 by 10 points make 400 by 20 pixels, and
    // the first 20 columns are black because nothing lies there. Column 220 is 110 points in, at x
    // = 100, just where the window begins.
    const QImage overTheEdge = doubled.screen().grab({-10, 400, 200, 10});
    EXPECT_EQ(overTheEdge.size(), QSize(400, 20));
    EXPECT_EQ(overTheEdge.pixel(0, 0), 0xff000000);
    EXPECT_EQ(overTheEdge.pixel(220, 0), 0xff3060c0);
}

/// In the application a launcher outlives its children's handlers; this one sees to that by waiting for them.
class PatientLauncher final : public ProcessLauncher {
public:
    ~PatientLauncher() override {
        // Runs before the members are destroyed, so the launcher is still whole while the last
        // exit handlers are called.
        for (const auto& child : withHandlers)
            child->wait(patience);
    }

    Result<std::shared_ptr<ChildProcess>> launch(const Command& command, ProcessHandlers handlers) override {
        // The handlers are passed on without being moved, because they are looked at again below.
        auto child = processes.launch(command, handlers);
        // Children without an exit handler have nothing to call back, so nobody waits for them.
        if (child && handlers.onExit)
            withHandlers.push_back(*child);
        return child;
    }

private:
    PosixProcessLauncher processes;
    std::vector<std::shared_ptr<ChildProcess>> withHandlers;
};

/// The requests sent on Qt's connection to the X server while it runs.
unsigned int requestsDuring(const std::function<void()>& run) {
    xcb_connection_t* qt = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    // Each reply is waited for, where a discarded one would end in a tail call to unlock xcb's own lock, which the
    // thread sanitizer then takes for ours.
    const auto sequence = [qt] {
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(qt);
        // The reply is allocated by xcb and has to be freed by the caller.
        std::free(xcb_get_input_focus_reply(qt, cookie, nullptr));
        return cookie.sequence;
    };
    const unsigned int before = sequence();
    run();
    // The closing marker is a request too and is taken off: from 10, three requests take 11 to 13
    // and the marker 14, so 14 − 10 − 1 = 3. Unsigned subtraction stays right if the counter
    // wraps.
    return sequence() - before - 1;
}

/// An X server that can't reach our memory, as over a forwarded connection, refuses it the first time. The pictures
/// are painted as usual from then on, with no more requests for them, since no memory of ours would do.
TEST_F(X11, PicturesThatTheServerCantReachArePaintedAsUsualWithoutAskingAgain) {
    QWidget window;
    const WindowNumber number = showOwn(window);
    const PixelSize size{200, 150};
    const PixelRect whole{0, 0, size.width, size.height};
    const auto unreachable = [&] {
        const int bytesPerRow = size.width * 4;
        const std::size_t bytes = std::size_t{1} * bytesPerRow * size.height;
        // Removed before anything attached it, the segment is gone at once.
        const int segment = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        shmctl(segment, IPC_RMID, nullptr);
        // The pixels are ordinary memory, while the picture names the removed segment, so the
        // server has nothing to attach.
        const std::shared_ptr<std::uint8_t> pixels(new std::uint8_t[bytes], std::default_delete<std::uint8_t[]>());
        return Picture{size, bytesPerRow, pixels, std::make_shared<SharedMemory>(SharedMemory{segment, bytes})};
    };
    // This first refusal is what the service has to remember for the rest of the test.
    EXPECT_FALSE(services->floating.putPicture(number, unreachable(), whole, {whole}));

    // Memory from a live block, unlike the removed segment. That it is refused as well shows that
    // the earlier answer is kept and nothing is tried anew.
    PictureMemory memory(std::size_t{4} * size.width * size.height);
    const PictureMemory::Block block = memory.take();
    ASSERT_TRUE(block.memory);
    const Picture ours{size, size.width * 4, block.pixels, block.memory};
    const auto paint = [](std::uint8_t* pixels, int bytesPerRow) { std::fill_n(pixels, bytesPerRow, 0xFF); };
    int put = 0;
    int made = 0;
    // Successes are added up as ones, so both sums must stay at 0 over three frames, and the
    // refusals must not cost a single request.
    const unsigned int requests = requestsDuring([&] {
        for (int frame = 0; frame < 3; ++frame) {
            put += services->floating.putPicture(number, unreachable(), whole, {whole});
            put += services->floating.putPicture(number, ours, whole, {whole});
            made += services->floating.makePicture(size, paint).has_value();
        }
    });
    EXPECT_EQ(put, 0);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(requests, 0U);
}

TEST_F(X11, FilesAreOpenedRevealedAndTrashed) {
    PatientLauncher launcher;
    XdgOpener opener(launcher);
    // The comma, the spaces and the dollar sign would be split or expanded if the path went
    // through a shell unquoted.
    const Path file = stage.home() / "Desktop/Log pack, $1.zip";
    must(real.files.makeFolders(file.parent()));
    must(real.files.writeAtomically(file, "zip"));

    opener.open(file);
    opener.reveal(file);
    opener.openAddress("mailto:support@example.com?subject=a b");
    EXPECT_TRUE(eventually([&] { return stage.opened().size() == 3; }));
    // Revealing opens the folder around the file. The order is left open, as separate processes do
    // the opening.
    EXPECT_THAT(stage.opened(),
                UnorderedElementsAre(file.string(), file.parent().string(), "mailto:support@example.com?subject=a b"));

    must(opener.moveToTrash(file));
    EXPECT_EQ(real.files.read(stage.home() / ".local/share/Trash/files" / file.name()), "zip");
    // The file has already gone, so a second try has to report failure.
    EXPECT_FALSE(opener.moveToTrash(file));
}

} // namespace
} // namespace qm::testing
