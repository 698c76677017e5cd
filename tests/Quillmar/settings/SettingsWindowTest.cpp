/*
 * Operates the settings window by clicks, keys and its accessibility interface, and checks the
 * stored settings, the texts on show and the focus. A click or a choice changes a setting in the
 * engine, whose change callback registers the shortcuts and then refreshes the window, as open()
 * wires it. Hot keys, the login item and the updater are fakes that hold their state in plain
 * fields. Controls are looked up among the visible ones when they are needed, since a change can
 * show or hide rows.
 */
#include "Quillmar/settings/SettingsWindow.h"

#include "QMCore/support/Collections.h"
#include "QMHost/LoginItem.h"
#include "Quillmar/settings/FormText.h"
#include "Quillmar/settings/InfoButton.h"
#include "Quillmar/settings/SettingsView.h"
#include "Quillmar/shell/CueStyle.h"
#include "Quillmar/shell/HotKeys.h"
#include "Quillmar/shell/UpdateKeeper.h"
#include "tests/Quillmar/engine/EngineTest.h"
#include "tests/support/TestApplication.h"
#include "tests/support/Waiting.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace qm::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

/// Its scan codes are the key codes themselves.
struct FakeHotKeys final : host::HotKeyService {
    // A key code can be held once: emplace refuses a second holder, which gets nullopt, as if
    // another app had the keys. Refused attempts are counted too, so takes shows whether keys were
    // asked for again without need. Dropping the subscription frees the key code.
    std::optional<Subscription> take(host::KeyCombination combination, std::function<void()> pressed) override {
        ++takes;
        if (!taken.emplace(combination.keyCode, std::move(pressed)).second)
            return std::nullopt;
        return Subscription([this, combination] { taken.erase(combination.keyCode); });
    }
    std::optional<std::uint16_t> keyCode(std::uint32_t scanCode) const override { return scanCode; }

    std::map<std::uint16_t, std::function<void()>> taken;
    int takes = 0;
};

struct FakeLoginItem final : host::LoginItem {
    Status status() const override { return now; }
    Result<> add() override { return become(afterAdding); }
    Result<> remove() override { return become(Status::notRegistered); }
    // A refusal leaves the status as it was, so a switch that goes by status() falls back. Without
    // one, add() ends in afterAdding, which lets a test have the system ask for approval first.
    Result<> become(Status status) {
        if (refusal)
            return fail(*refusal);
        now = status;
        return {};
    }

    Status now = Status::notRegistered;
    Status afterAdding = Status::enabled;
    std::optional<std::string> refusal;
};

struct FakeUpdater final : host::Updater {
    void start(host::UpdaterDelegate&, double) override {}
    Automatic automatic() const override { return flags; }
    void setAutomatic(const Automatic& automatic) override { flags = automatic; }
    bool canCheckForUpdates() const override { return true; }
    void checkForUpdates() override {}

    Automatic flags;
};

/// The real window on the real engine, wired as the application wires them.
class SettingsWindowTest : public EngineTest {
protected:
    SettingsWindowTest() {
        // Without a display Qt warns of every window that it can't raise.
        QLoggingCategory::setFilterRules("default.warning=false");
        // Members are built before this body runs, so the application object is there by now.
        Look::install();
    }

    void open(std::string_view tab, UpdateKeeper* updates = nullptr) {
        settings = std::make_unique<SettingsWindow>(SettingsServices{engine(), hotKeys, defaults, loginItem, updates});
        // The shortcuts are registered before the window is refreshed, so the page can show which
        // keys were refused. The callback uses settings, so a test that resets the window must not
        // change the engine after that.
        engine().setOnChange([this] {
            hotKeys.registerShortcuts(engine().settings().shortcuts);
            settings->engineChanged();
        });
        settings->open();
        click(tab);
    }

    template <class Widget>
    std::vector<Widget*> showing() const {
        // Handles pending events first, so that rows shown or hidden by the last step count as
        // such. The cast goes by the C++ type and so works for a class without Q_OBJECT too.
        QApplication::processEvents();
        return filtered(
            mapped(settings->findChildren<QWidget*>(), [](QWidget* widget) { return dynamic_cast<Widget*>(widget); }),
            [](const Widget* widget) { return widget && widget->isVisible(); });
    }

    template <class Widget>
    Widget& the(const std::function<bool(const Widget&)>& test) const {
        // The first match in the window's child order wins. With no match the exception ends the
        // test and lists the texts that were on show.
        for (Widget* widget : showing<Widget>())
            if (test(*widget))
                return *widget;
        throw std::runtime_error("no such control among:\n" + join(texts(), "\n"));
    }

    std::vector<std::string> texts() const {
        return mapped(showing<FormText>(), [](const FormText* label) { return label->text().toStdString(); });
    }
    Ink inkOf(const QString& start) const {
        return the<FormText>([&](const FormText& label) { return label.text().startsWith(start); }).ink();
    }
    QAbstractButton& button(std::string_view name) const {
        // Shortcut rows share button texts such as Change, so there the object name ("bypass") or
        // the accessible name picks one out. Tabs and switches can be found by what they say.
        return the<QAbstractButton>([name = Look::literalTitle(name)](const QAbstractButton& candidate) {
            return candidate.text() == name || candidate.accessibleName() == name || candidate.objectName() == name;
        });
    }
    QComboBox& popUp(const QString& row) const {
        return the<QComboBox>([&](const QComboBox& candidate) { return candidate.accessibleName() == row; });
    }

    void click(std::string_view name) {
        button(name).click();
        scheduler.runUntilIdle();
    }
    void choose(const QString& row, const QString& choice) {
        const int position = popUp(row).findText(choice);
        ASSERT_GE(position, 0) << choice.toStdString();
        // Emits the signal that Qt sends for a user's choice; setting the index from code would
        // emit only the index change. A failed assertion above leaves this method, but not the
        // test that called it.
        popUp(row).activated(position);
        scheduler.runUntilIdle();
    }
    void press(Qt::Key key, std::uint16_t keyCode, Qt::KeyboardModifiers modifiers = {}) {
        // keyCode travels as the native scan code, which FakeHotKeys hands back unchanged. The
        // event goes to the window itself, whichever widget has the focus.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, keyCode, 0, 0);
        QApplication::sendEvent(settings.get(), &event);
    }
    int pageHeight() const { return showing<SettingsView>().at(0)->height(); }

    /// The video track says nothing, so the movie and its start are left to the user.
    void startUnplaced(const std::vector<MovieFile>& linked) {
        logSessionOpened("Reel 2");
        proTools.session.session = "Reel 2";
        proTools.session.movies = linked;
        switchOn();
        open("Picture");
    }

    TestApplication application;
    FakeHotKeys keys;
    // Declared after keys and so destroyed before it: a subscription erases its entry from the
    // fake as it goes, and the fake must still be there then.
    HotKeys hotKeys{keys};
    FakeLoginItem loginItem;
    std::unique_ptr<SettingsWindow> settings;
};

TEST_F(SettingsWindowTest, KeepsWhatWasChangedElsewhereAndShowsItAtTheNextOpening) {
    open("Picture");
    set(&AppSettings::placement, VideoPlacement::behind);
    // The window still shows the old placement here. Its own change must write the border size
    // alone; storing all that it shows would put the placement back in front.
    click("Thick");
    EXPECT_EQ(AppSettings::load(defaults),
              (AppSettings{.placement = VideoPlacement::behind, .borderSize = BorderSize::thick}));
    EXPECT_TRUE(button("In front").isChecked());

    // Opening a window that is already open isn't a new opening, so it keeps what it shows. The
    // stored placement appears once the window has been closed in between.
    settings->open();
    EXPECT_TRUE(button("In front").isChecked());
    settings->close();
    settings->open();
    EXPECT_TRUE(button("Behind (modules on top)").isChecked());
}

/// Clicked, or pressed as a screen reader presses it: by its Accessibility action, which toggles what ticks.
class EveryControl : public SettingsWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void press(QAccessibleInterface& element) {
        QAccessibleActionInterface& actions = *element.actionInterface();
        actions.doAction(actions.actionNames().front());
        QApplication::processEvents();
        scheduler.runUntilIdle();
    }
    /// A pop-up button's list is pressed open, and then one of its rows.
    void pressRow(const QString& row, const QString& choice) {
        QComboBox& control = popUp(row);
        press(*QAccessible::queryAccessibleInterface(&control));
        QAccessibleInterface& list = *QAccessible::queryAccessibleInterface(control.view());
        for (int index = 0; index < list.childCount(); ++index)
            if (list.child(index)->text(QAccessible::Name) == choice)
                return press(*list.child(index));
        FAIL() << "no row " << choice.toStdString();
    }
    // A true parameter means the accessibility way. With a choice the control is a pop-up found by
    // its row; without one it is a button.
    void work(const char* control, const char* choice) {
        if (!GetParam())
            choice ? choose(control, choice) : click(control);
        else if (choice)
            pressRow(control, choice);
        else
            press(*QAccessible::queryAccessibleInterface(&button(control)));
    }
};

TEST_P(EveryControl, EditsItsOwnField) {
    // Pro Tools' video needs 2025.06 or later; with an older version its controls near the end
    // couldn't be chosen.
    proTools.version = PTSLVersion{2025, 10, 0};
    open("General");
    AppSettings expected;
    // expected gathers the edits so far and the whole encoding is compared, so a control that also
    // touches another field fails here. type_identity_t keeps value out of the deduction: T comes
    // from the field alone, and literals such as false or 540 convert to it.
    const auto edits = [&]<class T>(T AppSettings::*field, std::type_identity_t<T> value, const char* control,
                                    const char* choice = nullptr) {
        work(control, choice);
        expected.*field = value;
        EXPECT_EQ(engine().settings().encoded(), expected.encoded()) << control;
    };
    edits(&AppSettings::rxEnabled, false, "iZotope RX (Connect)");
    edits(&AppSettings::compositeView, CompositeViewFollow::longest, "RX Composite View", "Follow the longest clip");
    edits(&AppSettings::spectraLayersEnabled, false, "SpectraLayers (Bridge: Edit)");
    edits(&AppSettings::acousticaEnabled, false, "Acoustica (Link)");
    click("Picture");
    edits(&AppSettings::placement, VideoPlacement::behind, "Behind (modules on top)");
    edits(&AppSettings::handlesBorder, false, "Handles border");
    edits(&AppSettings::borderSize, BorderSize::thin, "Thin");
    edits(&AppSettings::showLabel, false, "Label on the picture");
    edits(&AppSettings::anotherAppInFront, AnotherAppInFront::hideAllVideo, "When you switch to another app",
          "Hide all video");
    edits(&AppSettings::proxyHeight, 540, "Proxy size", "540p");
    edits(&AppSettings::proxyPlace, ProxyPlace::session, "Keep proxies", "With the Pro Tools session");
    edits(&AppSettings::closeOnSendBack, false, "When you send back", "Keep it until the next send");
    EXPECT_THAT(texts(), Not(Contains("Cue style")));
    edits(&AppSettings::menuBarCue, true, "Handle cue in the menu bar");
    edits(&AppSettings::proToolsVideo, true, "Pro Tools' video");
    edits(&AppSettings::ptVideoMethod, PTVideoMethod::three, "Method 3");
    edits(&AppSettings::ptVideoWindow, PTVideoWindow::leave, "Pro Tools' video window", "Leave it as it is");

    work("Cue style", "Tinted icon");
    // The cue style is read from the defaults on its own, not through the engine's settings, so
    // edits() can't check it.
    EXPECT_EQ(storedCueStyle(defaults), CueStyle::tinted);
}

INSTANTIATE_TEST_SUITE_P(ClickedOrPressed, EveryControl, ::testing::Bool(),
                         [](const auto& way) { return way.param ? "pressed" : "clicked"; });

/// As a screen reader and the keyboard alone meet them. A popover is not among a window's accessible children, so an
/// info button is heard by its row and its explanation; its Accessibility action and the space bar open the popover.
TEST_F(SettingsWindowTest, EveryInfoButtonIsHeardWithoutItsPopoverAndWorkedWithoutThePointer) {
    proTools.version = PTSLVersion{2025, 10, 0};
    struct Case {
        const char* tab;
        const char* mode;
        std::vector<std::string> rows;
    };
    // The cases share one window and a chosen mode stays, so the Picture case without a mode has
    // to come before those that choose one. The rows are compared in their order on the page as
    // well.
    const Case cases[]{{"General", nullptr, {"RX Composite View"}},
                       {"Picture",
                        nullptr,
                        {"Movie in use", "Starts at", "When you switch to another app", "Handle cue in the menu bar"}},
                       {"Picture", "Video Sync", {"Non-Lethal Video Sync", "Handle cue in the menu bar"}},
                       {"Picture",
                        "Pro Tools' video",
                        {"Pro Tools' video", "Playback", "Pro Tools' video window", "Handle cue in the menu bar"}}};
    // A press shows the button pressed for a moment before it acts. Escape closes the popover, and the focus is on
    // its button then, however it was opened.
    const auto popover = [](const InfoButton* info) {
        EXPECT_TRUE(eventually([] { return QApplication::activePopupWidget() != nullptr; }));
        QWidget* shown = QApplication::activePopupWidget();
        const FormText* text = shown ? shown->findChild<FormText*>() : nullptr;
        std::string words = text ? text->text().toStdString() : "";
        // The window system's word that it shows comes after it, and a person's Escape after that; had the Escape
        // come first, that word would make the closed popover the active window.
        QCoreApplication::processEvents();
        if (shown)
            QTest::keyClick(shown, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == info; }));
        return words;
    };
    startUnplaced({addMovie("/Volumes/Media/Cut v1.mov"), addMovie("/Volumes/Media/Cut v2.mov")});
    for (const Case& test : cases) {
        click(test.tab);
        if (test.mode)
            click(test.mode);
        const std::vector<InfoButton*> buttons = showing<InfoButton>();
        EXPECT_EQ(mapped(buttons, [](const InfoButton* info) { return info->accessibleName().toStdString(); }),
                  mapped(test.rows, [](const std::string& row) { return "More about " + row; }));
        for (InfoButton* info : buttons) {
            SCOPED_TRACE(info->accessibleName().toStdString());
            QAccessibleInterface& element = *QAccessible::queryAccessibleInterface(info);
            EXPECT_EQ(element.role(), QAccessible::Button);
            EXPECT_EQ(element.text(QAccessible::Description).toStdString(), info->explanation());
            EXPECT_THAT(info->explanation(), Not(IsEmpty()));
            EXPECT_EQ(info->toolTip(), "More about this");
            EXPECT_TRUE(element.state().focusable);

            settings->activateWindow();
            ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == settings.get(); }));
            // The focus starts on the tab, so finding it on the info button after Escape shows
            // that closing the popover put it there. The accessibility press needs no focus, but
            // the space bar does, so the button is given it below.
            button(test.tab).setFocus(Qt::TabFocusReason);
            element.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(popover(info), info->explanation());
            button(test.tab).setFocus(Qt::TabFocusReason);
            info->setFocus(Qt::TabFocusReason);
            QTest::keyClick(info, Qt::Key_Space);
            EXPECT_EQ(popover(info), info->explanation());
        }
    }
}

TEST_F(SettingsWindowTest, ClosesWithThePlatformsCloseWindowKeyAndOpensAgainOnTheSameTab) {
    open("Picture");
    ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == settings.get(); }));
    QTest::keyClick(settings.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(settings->isVisible());
    settings->open();
    EXPECT_TRUE(button("Picture").isChecked());
}

TEST_F(SettingsWindowTest, TheLoginSwitchShowsWhatTheSystemReports) {
    open("General");
    EXPECT_EQ(pageHeight(), 330);
    loginItem.refusal = "the folder is locked";
    click("Open at login");
    EXPECT_FALSE(button("Open at login").isChecked());
    EXPECT_THAT(texts(), Contains("macOS said no: the folder is locked"));
    EXPECT_EQ(logged("LOGIN ITEM"), 0);

    loginItem.refusal.reset();
    loginItem.afterAdding = host::LoginItem::Status::requiresApproval;
    // Added but waiting for approval shows as off, with advice in place of an error. So the next
    // click adds again rather than removes, which is why the log has two added lines before the
    // removal.
    click("Open at login");
    EXPECT_FALSE(button("Open at login").isChecked());
    EXPECT_THAT(texts(), Contains(StartsWith("Allow it in System Settings")));

    loginItem.afterAdding = host::LoginItem::Status::enabled;
    click("Open at login");
    EXPECT_TRUE(button("Open at login").isChecked());
    click("Open at login");
    EXPECT_TRUE(loggedInOrder(
        {"LOGIN ITEM added in Settings", "LOGIN ITEM added in Settings", "LOGIN ITEM removed in Settings"}));
}

TEST_F(SettingsWindowTest, TheUpdateChoiceGoesToTheUpdater) {
    FakeUpdater updater;
    UpdateKeeper updates(updater);
    open("General", &updates);
    EXPECT_EQ(pageHeight(), 460);
    choose("Check for updates", "Daily, and install at quit");
    EXPECT_TRUE(updater.flags.downloads);
    EXPECT_THAT(texts(), Contains(line(UpdateChoice::install)));
    // The window refers to updates, a local that goes at the end of this body, before the
    // fixture's members do. So the window has to go first.
    settings.reset();
}

TEST_F(SettingsWindowTest, ABlockedModeCannotBeChosenButSaysWhatIsInUse) {
    proTools.version = PTSLVersion{2025, 3, 0};
    set(&AppSettings::proToolsVideo, true);
    open("Picture");
    EXPECT_THAT(
        texts(),
        IsSupersetOf(
            {"Needs Pro Tools 2025.06 or later (this one is 2025.3).",
             "In use: the Quillmar proxy. Pro Tools' video needs Pro Tools 2025.06 or later (this one is 2025.3)."}));
    // Choosing another mode also clears the stored setting for Pro Tools' video, which was on
    // though it couldn't be used. The later click on the blocked mode changes nothing, so
    // driveVideoSync alone is set at the end.
    click("Video Sync");
    EXPECT_EQ(pageHeight(), 560);
    EXPECT_THAT(texts(), Contains("In use: Video Sync, from the next send."));
    click("Pro Tools' video");
    EXPECT_EQ(engine().settings(), AppSettings{.driveVideoSync = true});
}

TEST_F(SettingsWindowTest, LinesFollowTheSendAndTheVideoCard) {
    proTools.version = PTSLVersion{2025, 10, 0};
    switchOn();
    open("Picture");
    EXPECT_THAT(texts(),
                IsSupersetOf({"Reel 1.mov", "01:00:05:00", "From the Pro Tools video track. Nothing to set."}));
    EXPECT_THAT(showing<QLineEdit>(), IsEmpty());
    send();
    EXPECT_THAT(texts(), Contains("In use: the Quillmar proxy."));
    EXPECT_FALSE(button("Clear All…").isEnabled());
    sendBack();
    EXPECT_TRUE(button("Clear All…").isEnabled());

    // Written before the mode is chosen, so that the video window's row is worked out with a video
    // card in use, where it says that the window is left as it is.
    scratch.write(places.home / "Library/Logs/Avid/Pro_Tools_Video_1.LOG",
                  "Open I/O Selected the UltraStudio 4K, ID# 1\n");
    click("Pro Tools' video");
    EXPECT_THAT(texts(), Contains(StartsWith("Left as it is (Automatic: ")));
    EXPECT_THAT(texts(), Not(Contains("When you send back")));
}

TEST_F(SettingsWindowTest, OffersTheOnlineMoviesWhenTheVideoTrackDoesNotDecide) {
    startUnplaced({addMovie("/Volumes/Media/Cut v1.mov"),
                   {"/Volumes/Gone/Cut v0.mov", false},
                   addMovie("/Volumes/Media/Cut v2.mov")});
    // Of the three linked movies the one marked false is offline and isn't offered. Cut v2.mov is
    // in use until the user picks another.
    EXPECT_EQ(popUp("Movie in use").count(), 2);
    EXPECT_EQ(popUp("Movie in use").currentText(), "Cut v2.mov");
    choose("Movie in use", "Cut v1.mov");
    EXPECT_EQ(logged("MOVIE · picked by you in Settings · /Volumes/Media/Cut v1.mov"), 1);
    EXPECT_THAT(texts(), Contains("Cut v1.mov"));

    // A file chosen by the user overrides the session's movies, so the pop-up makes way until the
    // session's movie is asked for again.
    engine().chooseMovieFile(Path(addMovie("/Volumes/Media/Mine.mov").path));
    EXPECT_THAT(texts(), AllOf(Contains("Mine.mov"), Not(Contains("Movie in use"))));
    click("Use the Session's Movie");
    EXPECT_THAT(texts(), Contains("Movie in use"));

    engine().setOn(false);
    EXPECT_FALSE(button("Choose Movie…").isEnabled());
    EXPECT_THAT(texts(), AllOf(Contains("Open a Pro Tools session first."), Not(Contains("Movie starts at"))));
}

TEST_F(SettingsWindowTest, StoresAStartAsItIsTypedAndKeepsTheCursor) {
    const MovieFile cut = addMovie("/Volumes/Media/Cut.mov");
    startUnplaced({cut});
    EXPECT_EQ(inkOf("Not known yet"), Ink::orange);
    QLineEdit& field = *showing<QLineEdit>().at(0);
    EXPECT_EQ(field.text(), "01:00:00:00");

    // What is typed is stored even when it can't be used; the hint tells the difference. The
    // second entry has the form of a timecode, but 9000000000000000 hours are about 8.1e20 frames
    // at 25 a second, more than the 9.2e18 that a signed 64-bit number holds, so it has to be
    // turned down.
    const std::pair<const char*, bool> typed[]{
        {"01:00", false}, {"9000000000000000:00:00:00", false}, {"00:59:58:00", true}};
    for (const auto& [text, usable] : typed) {
        field.selectAll();
        QTest::keyClicks(&field, text);
        EXPECT_EQ(engine().settings().movieStarts.at(cut.path), text);
        EXPECT_EQ(inkOf(usable ? "Remembered for this movie only." : "Not a timecode yet"),
                  usable ? Ink::secondary : Ink::red);
    }
    // Selects the 59 of 00:59:58:00. The two typed digits take its place and leave the cursor at 3
    // + 2 = 5. If storing the start set the field's text again after a key press, the cursor would
    // jump to the end, 11.
    field.setSelection(3, 2);
    QTest::keyClicks(&field, "42");
    EXPECT_EQ(field.cursorPosition(), 5);
    EXPECT_EQ(engine().movieStart().movieStartChoice().timecode, "00:42:58:00");
}

TEST_F(SettingsWindowTest, TheMoviesOwnTimecodeTakesThePlaceOfTheField) {
    // 2 * 3600 * 25 is 180000 frames, two hours at 25 a second, hence the 02:00:00:00 in the title
    // clicked below.
    startUnplaced({addMovie("/Volumes/Media/Cut.mov", {.timecode = FakeMovies::StartTimecode{2 * 3600 * 25}})});
    EXPECT_THAT(texts(), AllOf(Contains("In use now."), Not(Contains("Movie starts at"))));
    EXPECT_THAT(mapped(showing<InfoButton>(), [](InfoButton* info) { return info->explanation(); }),
                Contains(HasSubstr("), so the movie's own timecode is used.")));
    click("Use the movie's own timecode (02:00:00:00)");
    EXPECT_THAT(texts(), IsSupersetOf({"Off: the start you set below is used.", "Movie starts at"}));
}

TEST_F(SettingsWindowTest, ShowsTheProxyJobAndAPlaceThatFallsBack) {
    std::vector<int> progress;
    // Runs in the middle of the proxy job, during switchOn(). Running the scheduler here brings
    // the progress to the window, which is opened before the job starts so that there is a bar to
    // read.
    movies.afterFrame = [&](double) {
        scheduler.runUntilIdle();
        progress.push_back(showing<QProgressBar>().at(0)->value());
        EXPECT_THAT(texts(), Contains(::testing::EndsWith(" · Reel 1.mov")));
    };
    open("Picture");
    switchOn();
    EXPECT_THAT(progress, ElementsAre(0, 500));
    EXPECT_THAT(showing<QProgressBar>(), IsEmpty());

    choose("Keep proxies", "In a folder you choose");
    EXPECT_THAT(texts(), Contains("No folder chosen yet"));
    EXPECT_EQ(inkOf("On this Mac for now"), Ink::orange);
}

/// Return must not clear everything: the safe answer is the default. Whatever the answer, the focus comes back to the
/// button, wherever it was before.
TEST_F(SettingsWindowTest, AsksBeforeClearingOnlyWhenTheSessionsProxyWouldGo) {
    open("Picture");
    // The engine isn't switched on yet, so no session's proxy is at stake and the clearing goes
    // ahead without an alert.
    click("Clear All…");
    EXPECT_EQ(logged("PROXY cache · cleared"), 1);

    switchOn();
    struct Case {
        Qt::Key key;
        int clearings;
    };
    // No key: the destructive button is pressed, as a screen reader presses it.
    for (const auto& [key, clearings] : {Case{Qt::Key_Escape, 1}, {Qt::Key_Return, 1}, {Qt::Key_unknown, 2}}) {
        SCOPED_TRACE(key);
        QAbstractButton& clearAll = button("Clear All…");
        button("Picture").setFocus();
        std::string heard;
        std::string focused;
        // The click below blocks in the alert's event loop, so the answer has to be queued first
        // and given from inside. The alert's name and focus are noted before the answer closes it.
        QTimer::singleShot(0, [&, key = key] {
            QWidget& alert = *QApplication::activeModalWidget();
            heard = QAccessible::queryAccessibleInterface(&alert)->text(QAccessible::Name).toStdString();
            focused = QAccessible::queryAccessibleInterface(alert.focusWidget())->text(QAccessible::Name).toStdString();
            if (key != Qt::Key_unknown)
                return QTest::keyClick(&alert, key);
            for (QPushButton* answer : alert.findChildren<QPushButton*>())
                if (answer->text() == "Clear All")
                    QAccessible::queryAccessibleInterface(answer)->actionInterface()->doAction(
                        QAccessibleActionInterface::pressAction());
        });
        clearAll.click();
        EXPECT_EQ(logged("PROXY cache · cleared"), clearings);
        EXPECT_EQ(heard, "Clear all proxies?");
        EXPECT_EQ(focused, "Cancel");
        EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == &clearAll; }));
    }
}

TEST_F(SettingsWindowTest, RecordsOnlyKeysThatMakeAShortcut) {
    struct Case {
        Qt::Key key;
        std::uint16_t keyCode;
        Qt::KeyboardModifiers modifiers;
        /// What the row shows afterwards; nothing when the recording is cancelled.
        std::string shows;
    };
    // Escape cancels the recording even with Shift, but with ⌘ it makes a shortcut. Shift alone
    // isn't enough for K, and Home is refused even with Control. In these events Meta stands for ⌘
    // and Control for ⌃.
    const Case cases[]{{Qt::Key_Escape, 53, Qt::ShiftModifier, ""},
                       {Qt::Key_K, 40, Qt::ShiftModifier, "Add ⌘, ⌥ or ⌃"},
                       {Qt::Key_Home, 115, Qt::ControlModifier, "Add ⌘, ⌥ or ⌃"},
                       {Qt::Key_Escape, 53, Qt::MetaModifier, "⌘Esc"},
                       {Qt::Key_Odiaeresis, 41, Qt::AltModifier | Qt::ControlModifier, "⌃⌥Ö"},
                       // The key that closes the window, when it isn't being recorded.
                       {Qt::Key_W, 13, Qt::ControlModifier, "⌃W"}};
    for (const Case& test : cases) {
        set(&AppSettings::shortcuts, {});
        open("Shortcuts");
        click("bypass");
        press(test.key, test.keyCode, test.modifiers);
        // A refused key leaves the recording on, so the button still says Cancel and the key isn't
        // taken. A cancelled recording ends without a key as well; an accepted key is registered
        // at once.
        const bool refused = test.shows.starts_with("Add");
        EXPECT_EQ(button("bypass").text() == "Cancel", refused) << test.shows;
        EXPECT_EQ(keys.taken.contains(test.keyCode), !refused && !test.shows.empty()) << test.shows;
        EXPECT_TRUE(test.shows.empty() || holds(texts(), test.shows)) << test.shows;
    }
}

/// Every row has the same buttons, so a screen reader tells them apart by the row they stand in, whatever they show.
TEST_F(SettingsWindowTest, EachShortcutRowsButtonsAreHeardByTheirRow) {
    set(&AppSettings::shortcuts, {{"bypass", {11, Shortcut::command, "B"}}});
    open("Shortcuts");
    const auto heard = [](QWidget& control) {
        QAccessibleInterface& element = *QAccessible::queryAccessibleInterface(&control);
        EXPECT_TRUE(element.state().focusable) << element.text(QAccessible::Name).toStdString();
        return element.text(QAccessible::Name).toStdString() + " | " +
               element.text(QAccessible::Description).toStdString();
    };
    struct Case {
        const char* action;
        const char* row;
        /// Clear is there only while the row has a shortcut.
        bool stored;
    };
    const Case cases[]{{"bypass", "Bypass", true},
                       {"videoPlacement", "Video in front / behind", false},
                       {"hidePicture", "Hide / Show video windows", false},
                       {"clearSend", "Clear this send's picture", false},
                       {"openSettings", "Open Settings", false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.row);
        QAbstractButton& record = button(test.action);
        const std::string verb = test.stored ? "Change" : "Record";
        EXPECT_EQ(heard(record), verb + " the shortcut for " + test.row + " | ");
        if (test.stored) {
            const std::string clear = std::string("Clear the shortcut for ") + test.row;
            EXPECT_EQ(heard(button(clear)), clear + " | Clear this shortcut");
        }
        click(test.action);
        EXPECT_EQ(heard(record), std::string("Cancel recording the shortcut for ") + test.row + " | ");
        // Ends this row's recording without a key, so that the next row is heard in its resting
        // state.
        click(test.action);
    }
}

TEST_F(SettingsWindowTest, HotKeysStayReleasedForAsLongAsAnyRowRecords) {
    const Shortcut commandB(11, Shortcut::command, "B");
    set(&AppSettings::shortcuts, {{"bypass", commandB},
                                  {"clearSend", commandB},
                                  {"onOff", {31, Shortcut::command, "O"}},
                                  {"hidePicture", {4, Shortcut::shift, "H"}}});
    hotKeys.registerShortcuts(engine().settings().shortcuts);
    open("Shortcuts");
    switchOn();
    // Two attempts: Bypass gets key code 11 and clearSend is refused it. hidePicture has Shift
    // alone and isn't tried, and neither is onOff, which has no row on the page. Switching the
    // engine on must not ask for the same keys again.
    EXPECT_EQ(keys.takes, 2);
    EXPECT_THAT(texts(), Contains("in use by another app").Times(1));

    click("bypass");
    // The send makes the engine report changes, and the callback registers the shortcuts each
    // time; while a row records, that must take no key. Clicking another row moves the recording
    // there, and leaving the tab ends it.
    send();
    click("openSettings");
    EXPECT_EQ(button("bypass").text(), "Change");
    EXPECT_THAT(keys.taken, IsEmpty());
    click("General");
    EXPECT_EQ(keys.taken.size(), 1U);

    // Giving Bypass other keys frees these for the row that wanted them too.
    click("Shortcuts");
    click("bypass");
    press(Qt::Key_K, 40, Qt::MetaModifier);
    EXPECT_THAT(texts(), Not(Contains("in use by another app")));
    std::vector<HotKeyAction> fired;
    hotKeys.onAction = [&](HotKeyAction action) { fired.push_back(action); };
    // Key code 11 now fires clearSend, which was refused it before, and 40 fires Bypass. The
    // stored handlers are called directly, in place of a system key press.
    keys.taken.at(11)();
    keys.taken.at(40)();
    EXPECT_THAT(fired, ElementsAre(HotKeyAction::clearSend, HotKeyAction::bypass));

    click("Clear the shortcut for Bypass");
    EXPECT_FALSE(engine().settings().shortcuts.contains("bypass"));
    click("bypass");
    // Closing the window ends the recording too. The one key registered again is clearSend's,
    // since the shortcut for Bypass was cleared.
    settings->close();
    EXPECT_EQ(keys.taken.size(), 1U);
}

} // namespace
} // namespace qm::testing
