/*
 * Works Quillmar's Settings window end to end by pointer, keyboard and Accessibility press.
 * SettingsScene adds to Studio the steps that tests share: opening a tab, scrolling a control into
 * view, recording a shortcut, and waiting for what the window or the settings should show. A test
 * launches the app first, then changes controls and compares the stored settings as a whole, often
 * with a log line beside them. Since the app answers in its own time, checks poll or wait, and an
 * action follows only once the window shows that the one before it took effect.
 */
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/Studio.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

constexpr const char* windowTitle = "Quillmar Settings";
// Counted twice: a window is this much taller than its page, and a control above this line within
// the window is out of sight.
constexpr double tabsHeight = 61;

class SettingsScene : public Studio {
public:
    using Studio::Studio;

    // Waits for the tab to be ticked, so the next step doesn't look for its control on the page
    // that is about to go.
    void openSettings(std::string_view tab) {
        controls.chooseFromMenu({"Settings…"});
        controls.click(tab);
        waitUntilChecked(tab);
    }

    // Asks the window anew each time, because its height changes with the page.
    TopLeftRect settingsFrame() const { return controls.waitFor({.title = windowTitle, .role = "AXWindow"}).frame; }

    // Takes the page's height without the tabs: 720 means a window of 500 by 781. The match is
    // exact, and a failure prints the height found.
    void waitForPageHeight(double height) const {
        EXPECT_TRUE(eventually([&] {
            return settingsFrame().size() == Size{500, tabsHeight + height};
        })) << settingsFrame().height;
    }

    // Holds when some control of that title in the window is ticked, or with false when none is.
    // The second form also holds if no such control is shown, so it waits for a tick to go and not
    // for a control to appear.
    void waitUntilChecked(std::string_view title, bool checked = true) const {
        const auto shows = [&] {
            return std::ranges::any_of(controls.all({.title = std::string(title), .window = windowTitle}),
                                       &Control::checked) == checked;
        };
        EXPECT_TRUE(eventually(shows)) << title;
    }

    /// Turns the wheel until the control can be seen, and gives the query back.
    ControlQuery scrolledTo(const ControlQuery& query) {
        // Measures how far the control reaches past either edge of the page. In a window from 100
        // to 881, a control from 900 to 920 is 39 below, so the wheel turns down; the upper edge
        // there is 161, under the tabs.
        const auto inSight = [&] {
            const Control control = controls.waitFor(query);
            const double below = control.frame.maxY() - control.windowFrame.maxY();
            const double above = control.windowFrame.y + tabsHeight - control.frame.y;
            if (below <= 0 && above <= 0)
                return true;
            // The wheel acts on what lies under the pointer, so the pointer goes into the window
            // first, near its left edge.
            stage.user().moveTo({control.windowFrame.x + 8, control.windowFrame.midY()});
            stage.user().scroll(below > 0 ? 5 : -5);
            // The next round must measure the new position. Without this wait it could read the
            // old frame and turn the wheel once too often.
            EXPECT_TRUE(eventually([&] { return controls.waitFor(query).frame != control.frame; }));
            return false;
        };
        EXPECT_TRUE(eventually(inSight));
        return query;
    }

    // Compares every setting and not just the edited one, so a control that changes something else
    // on the side fails here as well.
    void expectStored(const AppSettings& expected) const {
        EXPECT_TRUE(eventually([&] { return settings() == expected; })) << settings().encoded();
    }

    /// Presses the action's Record button, and waits until it records.
    void record(const std::string& action) {
        // The button keeps its identifier while its title changes to Cancel, which is the sign
        // that keys now go to the recorder. A key sent earlier could miss it.
        controls.click(ControlQuery{.identifier = action});
        controls.waitFor({.title = "Cancel", .identifier = action});
    }
};

// Changes settings in the window and one from the menu, then looks for them in three places: the
// log, the stored settings, and the window after it is closed and after the app restarts.
TEST(Settings, EditsReachTheEngineAndTheLogAndSurviveARestart) {
    SettingsScene scene;
    Controls& controls = scene.controls;
    scene.launch();
    scene.openSettings("General");
    controls.click("Acoustica (Link)");
    controls.choose({.title = "Picture steps aside"}, "Follow the longest clip");
    scene.app.waitForLog("SETTINGS · RX Composite View: ");
    controls.waitFor({.title = "Shows the longest clip's picture."});
    controls.click("Open at login");
    scene.app.waitForLog("LOGIN ITEM added in Settings");

    controls.click("Picture");
    scene.waitForPageHeight(720);
    // Changed from the menu while the window is open. The window has to show it when it comes back
    // below.
    controls.chooseFromMenu({"Video Behind"});
    scene.app.waitForLog("VIDEO · behind");
    controls.click(scene.scrolledTo({.title = "Thick"}));
    scene.app.waitForLog("SETTINGS · border thick (10 pt)");
    controls.choose(scene.scrolledTo({.title = "Close the picture"}), "Keep it until the next send");
    // Names just what differs from the defaults. Opening at login isn't among them and is checked
    // by its log line and by its tick after the restart.
    const AppSettings expected{.placement = VideoPlacement::behind,
                               .acousticaEnabled = false,
                               .closeOnSendBack = false,
                               .borderSize = BorderSize::thick,
                               .compositeView = CompositeViewFollow::longest};
    scene.expectStored(expected);

    // It comes back where it was closed, on the same tab, with what the menu changed.
    const TopLeftRect before = scene.settingsFrame();
    // The tallest page must still end on the screen.
    EXPECT_LE(before.maxY(), scene.stage.screen().bounds().maxY());
    // Alt+F4 is the window manager's, and closes whichever window has the keyboard.
    scene.stage.user().activate(scene.stage.screen().waitForWindow({.title = windowTitle}).number);
    scene.stage.user().key("alt+F4");
    controls.waitUntilGone({.title = windowTitle});
    controls.chooseFromMenu({"Settings…"});
    // No tab is clicked after reopening. This choice belongs to the Picture page, so finding it
    // ticked proves both the remembered tab and the change from the menu.
    scene.waitUntilChecked("Behind (modules on top)");
    EXPECT_TRUE(eventually([&] { return scene.settingsFrame() == before; }));

    scene.app.quit();
    scene.launch();
    scene.openSettings("General");
    scene.waitUntilChecked("Open at login");
    scene.waitUntilChecked("Acoustica (Link)", false);
    controls.waitFor({.title = "Follow the longest clip"});
    scene.expectStored(expected);
}

// Goes through the three modes in turn. Each expected value names one mode at most, so a mode left
// on beside the new one fails the comparison; the empty value at the end is the proxy, the
// default.
TEST(Settings, ThePictureModesExcludeEachOther) {
    SettingsScene scene;
    scene.launch();
    scene.openSettings("Picture");
    scene.controls.click("Pro Tools' video");
    scene.waitForPageHeight(600);
    scene.expectStored({.proToolsVideo = true});

    scene.controls.click("Video Sync");
    scene.app.waitForLog("SETTINGS · Pro Tools' video turned off: one picture mode at a time");
    scene.waitForPageHeight(560);
    scene.waitUntilChecked("Pro Tools' video", false);
    scene.expectStored({.driveVideoSync = true});

    scene.controls.click("Quillmar proxy");
    scene.waitForPageHeight(720);
    scene.expectStored({});
}

/// As a screen reader presses them: by their Accessibility action, with no pointer and no key.
TEST(Settings, EveryKindOfControlTakesAPressAsAClick) {
    // The automatic start is off and the video track empty before the app starts, as in the other
    // test that types a movie start.
    SettingsScene scene(StudioOptions{.settings = AppSettings{.movieStartAuto = false}});
    scene.session.videoTrack.clear();
    scene.proTools.open(scene.session);
    scene.start();
    Controls& controls = scene.controls;
    User& user = scene.stage.user();
    // One control to press and what should come of it. The cases share a window and a running set
    // of expected settings, so each begins where the last one ended.
    struct Case {
        std::string kind;
        /// In turn: a tab, the control, then a row of its list or a button that it shows.
        std::vector<ControlQuery> presses;
        // Applied to the settings expected so far, and not to a fresh set.
        std::function<void(AppSettings&)> edit;
        /// What the engine says of it, when it says anything.
        std::string logged = {};
        /// What the user does with the keys after the presses, and waits for.
        std::function<void()> then = [] {};
    };
    // The tabs present themselves to Accessibility as radio buttons, so the role alone doesn't
    // tell a tab from a choice on a page.
    const auto tab = [](const char* title) { return ControlQuery{.title = title, .role = "AXRadioButton"}; };
    /// The page of the chosen mode shows, and the mode chosen before is unticked.
    const auto onlyMode = [&scene](double height, const char* before) {
        // The returned function runs long after this call has ended, so it holds its own copies of
        // the height and the title. Just the scene, which outlives it, is held by reference.
        return [&scene, height, before] {
            scene.waitForPageHeight(height);
            scene.waitUntilChecked(before, false);
        };
    };
    // The order matters. "Method 3" and the window pop-up are on the page that the radio button
    // case opens, and the field needs the proxy's page again. What was chosen for Pro Tools' video
    // stays in the expected settings after that mode is off, so leaving a mode must not reset its
    // choices.
    const Case cases[]{
        {"pop-up",
         {{.title = "Picture steps aside", .role = "AXPopUpButton"},
          {.title = "Follow the longest clip", .role = "AXRow"}},
         [](AppSettings& s) { s.compositeView = CompositeViewFollow::longest; },
         "SETTINGS · RX Composite View: follows the longest clip",
         [&] { controls.waitUntilGone({.role = "AXRow"}); }},
        {"check box",
         {{.title = "Acoustica (Link)", .role = "AXCheckBox"}},
         [](AppSettings& s) { s.acousticaEnabled = false; }},
        {"radio button",
         {tab("Picture"), {.title = "Pro Tools' video", .role = "AXRadioButton"}},
         [](AppSettings& s) { s.proToolsVideo = true; },
         "SETTINGS · Pro Tools' video on",
         onlyMode(600, "Quillmar proxy")},
        {"segment",
         {{.title = "Method 3", .role = "AXRadioButton"}},
         [](AppSettings& s) { s.ptVideoMethod = PTVideoMethod::three; },
         "SETTINGS · Pro Tools' video playback: Method 3"},
        {"pop-up of a mode's own",
         {{.title = "Automatic", .role = "AXPopUpButton"}, {.title = "Leave it as it is", .role = "AXRow"}},
         [](AppSettings& s) { s.ptVideoWindow = PTVideoWindow::leave; },
         "SETTINGS · Pro Tools' video window: Leave it as it is"},
        {"radio button back",
         {{.title = "Quillmar proxy", .role = "AXRadioButton"}},
         [](AppSettings& s) { s.proToolsVideo = false; },
         "SETTINGS · Pro Tools' video off",
         onlyMode(720, "Pro Tools' video")},
        {"switch",
         {{.title = "Handle cue in the menu bar", .role = "AXCheckBox"}},
         [](AppSettings& s) { s.menuBarCue = true; },
         "SETTINGS · menu bar handle cue on",
         [&] { controls.waitFor({.title = "Cue style", .role = "AXStaticText"}); }},
        {"field",
         {{.title = "Movie starts at", .role = "AXTextField"}},
         [&](AppSettings& s) {
             // The start is stored under the movie's path, so it belongs to this movie alone.
             s.movieStarts = {{scene.movieFile.string(), "00:59:58:00"}};
         },
         "MOVIE starts at 00:59:58:00",
         [&] {
             // Selects the old text first, so that typing replaces it instead of adding to it.
             user.key("ctrl+a");
             user.type("00:59:58:00");
         }},
        {"shortcut",
         {tab("Shortcuts"), {.identifier = "bypass"}},
         [](AppSettings& s) {
             s.shortcuts = {{"bypass", Shortcut(40, Shortcut::command | Shortcut::option, "K")}};
         },
         "",
         [&] {
             // The key may go out only when the recorder asks for it. On this keyboard Super
             // stands for Command and Alt for Option, so the keys show as ⌥⌘K.
             controls.waitFor({.title = "Press your shortcut"});
             user.key("super+alt+k");
             controls.waitFor({.title = "⌥⌘K"});
         }},
        {"shortcut's Cancel",
         {{.identifier = "videoPlacement"}, {.title = "Cancel", .identifier = "videoPlacement"}},
         [](AppSettings&) {},
         "",
         [&] { controls.waitFor({.title = "Record", .identifier = "videoPlacement"}); }}};

    controls.chooseFromMenu({"Settings…"});
    // Begins from what is stored and not from the defaults, since the scene was started with a
    // setting of its own.
    AppSettings expected = scene.settings();
    for (const Case& test : cases) {
        // Names the case in the message of any check that fails within this round.
        SCOPED_TRACE(test.kind);
        for (const ControlQuery& control : test.presses)
            controls.press(control);
        // Comes before the comparison, because the field and the shortcut are stored only after
        // the keys pressed here.
        test.then();
        test.edit(expected);
        scene.expectStored(expected);
        if (!test.logged.empty())
            scene.app.waitForLog(test.logged);
    }
}

/// As a screen reader hears it and the keys alone work it: the info buttons tell without their popovers, Return in the
/// destructive question keeps every proxy, and the close-window key closes the window.
TEST(Settings, AScreenReaderHearsTheInfoButtonsAndTheKeysAloneAnswerAndClose) {
    SettingsScene scene;
    Controls& controls = scene.controls;
    scene.start();
    scene.openSettings("Picture");
    // The description is read while the popover is closed: a screen reader gets the words without
    // opening anything.
    const Control info = controls.waitFor({.title = "More about When you switch to another app", .role = "AXButton"});
    EXPECT_THAT(info.description, ::testing::StartsWith("The picture steps aside and Pro Tools' video window shows"));
    EXPECT_EQ(info.toolTip, "More about this");

    // Waits until a proxy exists. With none to clear, the check that nothing was cleared would
    // prove nothing.
    controls.waitFor({.containing = "Picture ready · Reel 1.mov"});
    controls.press(scene.scrolledTo({.title = "Clear All…"}));
    const ControlQuery question{.title = "Clear all proxies?", .role = "AXWindow"};
    controls.waitFor(question);
    scene.stage.user().key("Return");
    controls.waitUntilGone(question);
    // Read after the question has gone, when the answer has been taken.
    EXPECT_THAT(scene.app.logLines("PROXY cache · cleared"), ::testing::IsEmpty());

    scene.stage.user().key("ctrl+w");
    controls.waitUntilGone({.title = windowTitle});
}

TEST(Settings, ATypedStartMovesThePictureAndAChosenFolderGetsTheProxy) {
    SettingsScene scene(
        StudioOptions{.settings = AppSettings{.proxyPlace = ProxyPlace::folder, .movieStartAuto = false}});
    scene.session.videoTrack.clear();
    scene.proTools.open(scene.session);
    scene.start();
    scene.openSettings("Picture");

    scene.controls.click(scene.scrolledTo({.title = "Choose Folder…"}));
    // The chooser opens on the home folder.
    scene.controls.click("Choose");
    // The app makes a folder of its own inside the chosen one and doesn't put the proxies loose
    // among the user's files.
    EXPECT_TRUE(eventually([&] { return host::PosixFileSystem().exists(scene.stage.home() / "Quillmar Proxies"); }));
    scene.controls.waitFor({.title = scene.stage.home().string(), .window = windowTitle});

    const ControlQuery field = scene.scrolledTo({.title = "Movie starts at", .role = "AXTextField"});
    // Stops in the middle of a timecode. The hint must leave the text and the caret alone, so that
    // the next characters complete it to 00:59:58:00.
    scene.controls.fill(field, "00:59:5");
    scene.controls.waitFor({.title = "Not a timecode yet: HH:MM:SS:FF."});
    scene.stage.user().type("8:00");
    scene.controls.waitFor({.title = "00:59:58:00", .role = "AXStaticText"});
    scene.controls.waitFor({.containing = "Picture ready · Reel 1.mov · starts 00:59:58:00"});

    scene.send();
    // The tab begins 2 s into the session, and the movie now begins 2 s before it.
    scene.editor.seek(3.02);
    // 3.02 s into the tab is 5.02 s into the session and 7.02 s into the movie. At 25 frames a
    // second that is 175.5, the middle of frame 175, so a small error in the seek doesn't change
    // the answer.
    EXPECT_EQ(scene.awaitFrame(175), 175);
}

TEST(Settings, ARecordedShortcutWorksWithAnotherApplicationInFront) {
    SettingsScene scene;
    User& user = scene.stage.user();
    scene.launch();
    scene.openSettings("Shortcuts");
    scene.record("videoPlacement");
    // A letter with no modifier is turned down with a hint, and the recorder goes on waiting.
    user.key("k");
    scene.controls.waitFor({.title = "Add ⌘, ⌥ or ⌃"});
    // The modifiers are held over two calls so that the half-made shortcut can be seen. The second
    // call presses the letter and lets them go, so that they don't affect later keys.
    user.xdotool({"keydown", "super+alt"});
    scene.controls.waitFor({.title = "⌥⌘ …"});
    user.xdotool({"key", "k", "keyup", "super+alt"});
    scene.controls.waitFor({.title = "⌥⌘K"});
    const Shortcut recorded(40, Shortcut::command | Shortcut::option, "K");
    scene.expectStored({.shortcuts = {{"videoPlacement", recorded}}});

    // While it is being replaced, it reaches the recorder and not its action.
    scene.record("videoPlacement");
    scene.controls.chooseFromMenu({"Bypass"});
    user.key("super+alt+k");
    scene.controls.waitFor({.title = "Change"});
    EXPECT_THAT(scene.app.logLines("  VIDEO · "), ::testing::IsEmpty());

    scene.app.quit();
    scene.launch();
    scene.editor.activate();
    std::size_t flips = 0;
    // Num Lock and Caps Lock stay on once pressed, and X11 reports them as modifiers along with
    // the real ones. The shortcut must work regardless. The key is given by number, so Caps Lock
    // has no say in which one is pressed.
    for (const char* lock : {"Shift_L", "Num_Lock", "Caps_Lock"}) {
        user.key(lock);
        user.key("super+alt+45");
        ++flips;
        // Waits for an exact count, 1, 2 and then 3, so a press that is missed and one that acts
        // twice both fail.
        EXPECT_TRUE(eventually([&] { return scene.app.logLines("  VIDEO · ").size() == flips; })) << lock;
    }
    // Held down past the keyboard's repeat delay, it is still one press.
    user.xdotool({"keydown", "super+alt+45", "sleep", "1", "keyup", "super+alt+45"});
    // Going through the window first gives any repeated presses time to reach the log. The count
    // is then read once and must be 4.
    scene.openSettings("General");
    EXPECT_EQ(scene.app.logLines("  VIDEO · ").size(), flips + 1);
}

// The shortcuts are in the settings before the start, so the app takes them up as it launches.
// Four must act, and the fifth, held by the window manager, must be marked.
TEST(Settings, EveryShortcutDoesItsActionAndATakenOneShowsAsInUse) {
    const std::uint64_t held = Shortcut::control | Shortcut::shift;
    // The window manager has Alt-Tab.
    SettingsScene scene(
        StudioOptions{.settings = AppSettings{.shortcuts = {{"videoPlacement", {48, Shortcut::option, "Tab"}},
                                                            {"bypass", {11, held, "B"}},
                                                            {"hidePicture", {4, held, "H"}},
                                                            {"clearSend", {51, held, "⌫"}},
                                                            {"openSettings", {96, held, "F5"}}}}});
    User& user = scene.stage.user();
    scene.start();
    scene.send();
    // The first press takes the picture away and the second brings it back. The wait that confirms
    // the second is at the top of the next round or, for the last one, after the loop.
    for (const char* twice : {"ctrl+shift+b", "ctrl+shift+h"}) {
        scene.waitForPicture();
        user.key(twice);
        scene.waitForNoPicture();
        user.key(twice);
    }
    scene.waitForPicture();
    user.key("ctrl+shift+BackSpace");
    scene.app.waitForLog("CLEARED by you");

    user.key("ctrl+shift+F5");
    scene.controls.click("Shortcuts");
    const Control inUse = scene.controls.waitFor({.title = "in use by another app"});
    // The note must be on the row of the shortcut that is taken: the middles of the two texts may
    // differ by 2 at most. The count after it shows that none of the other four is marked.
    EXPECT_NEAR(inUse.frame.midY(), scene.controls.waitFor({.title = "⌥Tab"}).frame.midY(), 2);
    EXPECT_EQ(scene.controls.all({.title = inUse.title}).size(), 1U);
}

/// Leaves a picture of each page in the build folder, for the documentation and for the eye.
TEST(Settings, EveryPageFitsItsWindowInLightAndInDarkAtTwiceTheScale) {
    // A new studio for each theme, since the theme and the scale are set before the app starts.
    // The dark round is the one at twice the scale.
    for (const bool dark : {false, true}) {
        SettingsScene scene(StudioOptions{
            .settings = AppSettings{.shortcuts = {{"videoPlacement", {48, Shortcut::option, "Tab"}},
                                                  {"bypass", {11, Shortcut::control | Shortcut::command, "B"}}},
                                    .menuBarCue = true},
            .defaults = {{"UpdatesCheckAutomatically", false}},
            .stage = {.scale = dark ? 2 : 1}});
        scene.stage.setVariable("GTK_THEME", dark ? "Adwaita:dark" : "Adwaita");
        scene.app.copyBundle(scene.stage.folder(), {{"QMUpdateFeedURL", std::string("https://example.com/feed.json")}});
        scene.start();
        // Waits for a sign of the page, checks the fit, then saves the picture. Controls are held
        // to the window's left and right edges alone, because a long page scrolls and may reach
        // past the bottom.
        const auto look = [&](const std::string& page, const ControlQuery& sign, double widerBy = 0) {
            scene.controls.waitFor(sign);
            TopLeftRect frame = scene.settingsFrame();
            for (const Control& control : scene.controls.all({.window = windowTitle})) {
                EXPECT_GE(control.frame.x, frame.x) << control.title;
                EXPECT_LE(control.frame.maxX(), frame.maxX()) << control.title;
            }
            letTimePass(0.3);
            // Widened after the check, so the controls are still measured against the window
            // itself. The info popover reaches past its edge and needs the extra 60 in the
            // picture.
            frame.width += widerBy;
            scene.stage.screen().save(Stage::programs().parent() / "screenshots" /
                                          ("settings-" + page + (dark ? "-dark.png" : ".png")),
                                      frame);
        };
        scene.openSettings("General");
        look("general", {.title = "Only when I ask"});
        scene.controls.click("Picture steps aside");
        look("list", {.role = "AXRow"});
        scene.stage.user().key("Escape");
        // The list must be gone before the next click, which it could otherwise take. The popover
        // is closed in the same way.
        scene.controls.waitUntilGone({.role = "AXRow"});
        scene.controls.click("More about RX Composite View");
        // The button tells the same words, to a screen reader.
        const ControlQuery popover{.containing = "In Composite View the picture steps aside", .role = "AXStaticText"};
        look("info", popover, 60);
        scene.stage.user().key("Escape");
        scene.controls.waitUntilGone(popover);
        scene.controls.click("Shortcuts");
        scene.record("clearSend");
        look("shortcuts", {.title = "Press your shortcut"});
        scene.controls.click("Picture");
        look("picture", {.title = "Reel 1.mov"});
        // "Cue style" shows when the menu bar cue is on, which is why the scene starts with it on.
        // The step after this one has to scroll back up.
        look("picture-end", scene.scrolledTo({.title = "Cue style"}));
        scene.controls.click(scene.scrolledTo({.title = "Pro Tools' video"}));
        look("pro-tools-video", {.title = "Playback"});
        scene.controls.click("Video Sync");
        look("video-sync", {.title = "Non-Lethal Video Sync"});
    }
}

} // namespace
} // namespace qm::testing
