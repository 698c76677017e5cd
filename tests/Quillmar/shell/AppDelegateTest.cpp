/*
 * Drives the menu bar item and the app delegate with real Qt widgets, while time moves only when a
 * test advances the engine's scheduler. The fixtures build on one another: Shell supplies the
 * window services, StatusMenuClick adds a menu bar item to click, and Reopen adds a delegate with
 * its host services. Tests act through settings, mouse events, accessibility actions or reopen
 * calls, then look for visible windows, compare grabbed icon images and read the log lines. Work
 * queued on the scheduler has to be run before its result is checked.
 */
#include "Quillmar/shell/AppDelegate.h"

#include "QMHost/portable/ZipArchiver.h"
#include "QMHost/portable/media/FFmpegPlayer.h"
#include "Quillmar/shell/AboutPanel.h"
#include "Quillmar/shell/CueStyle.h"
#include "Quillmar/shell/MenuBarPresence.h"
#include "tests/Quillmar/engine/EngineTest.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/TestApplication.h"
#include "tests/support/Waiting.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTest>
#include <QWidget>

namespace qm::testing {
namespace {

struct UnplacedWindows final : host::FloatingWindows {
    void arrange(host::WindowNumber, host::WindowLevel, host::WindowBehavior) override {}
    void orderFront(host::WindowNumber) override {}
    void forget(host::WindowNumber) override {}
};

// Refuses each combination and knows no key code, so no hot key is ever registered here.
struct NoHotKeys final : host::HotKeyService {
    std::optional<Subscription> take(host::KeyCombination, std::function<void()>) override { return std::nullopt; }
    std::optional<std::uint16_t> keyCode(std::uint32_t) const override { return std::nullopt; }
};

// add() and remove() report success, yet status() stays notRegistered whatever was called before.
struct NoLoginItem final : host::LoginItem {
    Status status() const override { return Status::notRegistered; }
    Result<> add() override { return {}; }
    Result<> remove() override { return {}; }
};

/// The shell on the engine's hand-stepped clock, with widgets that appear nowhere.
class Shell : public EngineTest {
protected:
    // Matches by object name or by title, and passes over hidden windows, so nullptr also means
    // that a window exists but isn't shown.
    static QWidget* shownWindow(const QString& nameOrTitle) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && (widget->objectName() == nameOrTitle || widget->windowTitle() == nameOrTitle))
                return widget;
        return nullptr;
    }

    // Members are built in this order: the application comes before the widgets that derived
    // fixtures create, and floating before windows, which is given it.
    TestApplication application;
    UnplacedWindows floating;
    WindowServices windows{scheduler.main(), scheduler, desktop, input, floating};
};

using CueStyleChange = Shell;

TEST_F(CueStyleChange, RedrawsTheIconInTheStyleThatTheSettingsWrote) {
    MenuBarPresence presence(engine(), services(), windows, nullptr, {});
    startFollowing();
    set(&AppSettings::menuBarCue, true);
    park(1, 2);
    ASSERT_EQ(engine().cue().shown(), HandleCue::State::clip);
    presence.refreshIcon();
    const auto icon = [] {
        QWidget* item = shownWindow("statusItem");
        return item ? item->grab().toImage() : QImage();
    };
    const QImage outlined = icon();
    // icon() gives a null image when no item is visible, and two null images are equal, so the
    // comparisons below need this one to be real.
    ASSERT_FALSE(outlined.isNull());

    // refreshIcon() isn't called again from here on, so a changed picture can only come from the
    // write to the defaults.
    defaults.set(cueStyleKey, std::string("tinted"));
    const QImage tinted = icon();
    EXPECT_NE(tinted, outlined);
    defaults.set("SomeOtherKey", true);
    EXPECT_EQ(icon(), tinted);
    // The value is matched by case: "Tinted" isn't "tinted", and the icon falls back to the
    // outlined look it had before any style was set.
    defaults.set(cueStyleKey, std::string("Tinted"));
    EXPECT_EQ(icon(), outlined);
}

class StatusMenuClick : public Shell {
protected:
    // presence is declared further down but is already built when this body runs, as members are
    // initialised before it.
    StatusMenuClick() { presence.refreshIcon(); }

    // The event is delivered before sendEvent returns, so callers can check the menu right away. A
    // failed assertion here leaves only this helper, not the calling test.
    void click() {
        QWidget* item = shownWindow("statusItem");
        ASSERT_NE(item, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), item->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(item, &press);
    }
    // Hidden menus are found too, since topLevelWidgets() lists them; whether the menu is open is
    // for menuShown() to tell.
    static QMenu* statusMenu() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = dynamic_cast<QMenu*>(widget); menu && menu->title() == "Quillmar")
                return menu;
        return nullptr;
    }
    static bool menuShown() { return statusMenu() && statusMenu()->isVisible(); }
    static QImage icon() { return shownWindow("statusItem")->grab().toImage(); }

    /// Hides the menu as soon as it shows, without its signals.
    struct Unshown final : QObject {
        explicit Unshown(QMenu& menu) : menu(menu) { menu.installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) {
                // Blocking the signals keeps aboutToHide from the menu's owner, who therefore
                // can't learn from it that the menu has closed.
                const QSignalBlocker unheard(menu);
                menu.hide();
            }
            // The show event still goes on to the menu, which by then is hidden again.
            return false;
        }
        QMenu& menu;
    };

    MenuBarPresence presence{engine(), services(), windows, nullptr, {}};
};

TEST_F(StatusMenuClick, OpensTheMenuAlsoAfterItsClosingWentUnnoticedAndSaysWhyAClickOpensNothing) {
    click();
    ASSERT_TRUE(menuShown());
    forgetLog();
    click();
    EXPECT_TRUE(menuShown());
    EXPECT_THAT(logLines(), ElementsAre("MENU · a click on the icon opened nothing: the menu is open already"));

    // It closes without a word of it to the menu's owner.
    {
        // The blocker ends with this scope, so the menu's signals are heard again before the next
        // click.
        const QSignalBlocker unheard(statusMenu());
        statusMenu()->hide();
    }
    forgetLog();
    click();
    EXPECT_TRUE(menuShown());
    EXPECT_THAT(logLines(), ElementsAre("MENU · it had closed unnoticed; opened again"));

    // This time the signals go out, so the owner knows of the closing and the next click opens the
    // menu without a log line.
    statusMenu()->hide();
    forgetLog();
    click();
    EXPECT_TRUE(menuShown());
    EXPECT_THAT(logLines(), IsEmpty());

    // The window system takes the menu away as it comes, and says nothing of it either.
    statusMenu()->hide();
    // Both baselines are taken while the menu is closed. A click that opens nothing must bring the
    // icon back to this picture and leave no extra job on the scheduler.
    const QImage closed = icon();
    const std::size_t pending = scheduler.pendingCount();
    forgetLog();
    {
        // The filter has to be in place before the click, and its destruction at the end of the
        // scope takes it off the menu.
        const Unshown unshown(*statusMenu());
        click();
    }
    EXPECT_FALSE(menuShown());
    EXPECT_THAT(logLines(), ElementsAre(StartsWith("MENU · a click on the icon opened nothing: ")));
    EXPECT_TRUE(icon() == closed) << "the icon stands highlighted";
    EXPECT_EQ(scheduler.pendingCount(), pending) << "the open menu's live row is refreshed no more";
}

/// A screen reader finds a button on the tab, named as the icon is described, and presses it to open the menu.
TEST_F(StatusMenuClick, OpensTheMenuAlsoAtAScreenReadersPress) {
    QWidget* item = shownWindow("statusItem");
    ASSERT_NE(item, nullptr);
    auto* button = item->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    QAccessibleInterface& element = *QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(element.role(), QAccessible::Button);
    EXPECT_EQ(element.text(QAccessible::Name).toStdString(), "Quillmar: " + engine().statusText());
    element.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waiting allows the menu to open after doAction() has returned, unlike the mouse click, whose
    // result is checked at once.
    EXPECT_TRUE(eventually(menuShown));
}

class Reopen : public Shell {
protected:
    // The player gets the same scheduler for both arguments, so it too runs on the hand-stepped
    // clock.
    host::FFmpegPlayer player{scheduler, scheduler};
    NoHotKeys hotKeys;
    NoLoginItem loginItem;
    host::ZipArchiver archiver;
    FakeHttpClient http;
    // Declared last because its initialisers use the members above; it is also destroyed before
    // them.
    AppDelegate delegate{{.services = services(),
                          .windows = windows,
                          .peers = peers,
                          .player = player,
                          .hotKeys = hotKeys,
                          .loginItem = loginItem,
                          .archiver = archiver,
                          .http = http,
                          .terminate = [] {}}};
};

TEST_F(Reopen, SoonAfterTheLaunchIsTheSystemsOwnAndShowsNothing) {
    // The clock stands at 2.5 s for the first reopen and at 2.5 + 0.5 = 3 s for the second. The
    // first is ignored and the second shows the window, so the limit lies above 2.5 s and no
    // higher than 3 s.
    advance(2.5);
    delegate.applicationShouldHandleReopen();
    scheduler.runUntilIdle();
    EXPECT_EQ(shownWindow("Getting Started"), nullptr);
    EXPECT_EQ(logLines().back(),
              "LAUNCH · \"opened again\" 2.5 s after the launch (macOS's own reopen): Getting Started not shown");

    advance(0.5);
    delegate.applicationShouldHandleReopen();
    scheduler.runUntilIdle();
    EXPECT_NE(shownWindow("Getting Started"), nullptr);
    EXPECT_EQ(logLines().back(), "LAUNCH · opened again while running: Getting Started shown");
}

using Windows = Reopen;

/// As every window on a Mac closes with ⌘W.
TEST_F(Windows, EachClosesWithThePlatformsCloseWindowKey) {
    // At 3 s a reopen counts as the user's own, which is needed to get the Getting Started window
    // on screen.
    advance(3);
    delegate.applicationShouldHandleReopen();
    scheduler.runUntilIdle();
    AboutPanel about(services().bundle, {});
    about.show();
    for (const char* title : {"Getting Started", "About Quillmar"}) {
        SCOPED_TRACE(title);
        QWidget* window = shownWindow(title);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        // Qt matches a window's shortcuts only while that window is active, so the key must wait
        // for the activation.
        ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == window; }));
        // On macOS Qt's ControlModifier stands for the Command key, so this is ⌘W there and Ctrl+W
        // elsewhere.
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        // The pointer is used after the closing, so the key must hide the window at once without
        // deleting it on the spot.
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
} // namespace qm::testing
