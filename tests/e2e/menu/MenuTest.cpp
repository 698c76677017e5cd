/*
 * Runs the application on a staged desktop and works its status menu with clicks and keys, as a
 * user would. Each test sets up a Studio with a movie and settings, brings the application up, and
 * then judges it by the menu's rows, the tool tip, the saved settings and the log. Log lines also
 * serve as meeting points: waiting for one makes sure that a step has taken effect before the next
 * check reads the menu. Rows are flattened to plain strings, so whole menus can be compared at
 * once.
 */
#include "QMCore/support/Addresses.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/Libraries.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/Studio.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace qm::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Seven seconds long, 175 / 25, so the seeks to 1 s and 4 s below both land inside it.
const TestMovie shortMovie{.rate = {25, 1}, .frames = 175};

/// A row that can't be chosen is in brackets.
std::vector<std::string> rowsOf(Studio& studio, const std::vector<std::string>& submenus = {}) {
    return mapped(studio.controls.menuRows(submenus), [](const Control& row) {
        // The parts keep a fixed order, as in "✓ Bypass ⌥⌘B", and a row without a shortcut gets no
        // space at its end.
        const std::string text =
            (row.checked ? "✓ " : "") + row.title + (row.shortcut.empty() ? "" : " " + row.shortcut);
        return row.enabled ? text : "[" + text + "]";
    });
}

TEST(StatusMenu, SaysHowThingsStandAndOffersWhatCanBeDone) {
    // The movie's name has an ampersand and a tag in it, which must show in the menu as they are.
    // The shortcut for clearSend has Shift as its one modifier, and its row is expected to show no
    // shortcut, unlike that of bypass.
    Studio studio(
        {.movie = shortMovie,
         .movieFile = "Cut & <b>Paste.mov",
         .settings = AppSettings{.shortcuts = {{"bypass", Shortcut(11, Shortcut::command | Shortcut::option, "B")},
                                               {"clearSend", Shortcut(8, Shortcut::shift, "C")}},
                                 .menuBarCue = true},
         // Room for the menu beside the picture.
         .stage = {.screen = {2200, 1000}}});
    studio.start();
    std::vector<std::string> rows = rowsOf(studio);
    // Just the first eleven rows are compared, and figures that change from run to run, such as
    // CPU and memory, are matched by the words around them.
    EXPECT_THAT(std::vector(rows.begin(), rows.begin() + 11),
                ElementsAre(StartsWith("[Watching"), "[Picture ready · Cut & <b>Paste.mov · starts 01:00:00:00]",
                            StartsWith("[Movie"), "[Accessibility: allowed]",
                            AllOf(StartsWith("[This app: CPU "), EndsWith(" MB (since last look)]")), "Bypass ⌥⌘B",
                            "[Hide Video Windows]", "[Clear This Send's Picture]", "✓ Video in Front",
                            "Video Behind (Modules on Top)", "Movie"));
    EXPECT_EQ(rows.back(), "Quit Quillmar ⌘Q");

    studio.send();
    // The movie runs two seconds ahead of the seek: (1 + 2) × 25 is frame 75, which the menu gives
    // as 01:00:03:00.
    EXPECT_EQ(studio.frameAfterSeek(1), 75);
    EXPECT_TRUE(eventually([&] { return studio.controls.statusItem().toolTip.ends_with(" · in the handles"); }));
    EXPECT_THAT(rowsOf(studio), IsSupersetOf({"[Following RX · tab 1 · 01:00:03:00]", "Hide Video Windows",
                                              "Clear This Send's Picture", "Picture Size"}));

    // The picture goes on following under an open menu, which takes its rows' shortcuts.
    studio.controls.openMenu();
    // By the same sum as before, (4 + 2) × 25 is 150.
    EXPECT_EQ(studio.frameAfterSeek(4), 150);
    studio.stage.user().key("super+alt+b");
    // Without this wait the rows could be read before the shortcut has taken effect.
    studio.app.waitForLog("BYPASS on");
    EXPECT_THAT(rowsOf(studio), IsSupersetOf({"✓ Bypass ⌥⌘B", "[Hide Video Windows]"}));

    studio.controls.chooseFromMenu({"Quit Quillmar"});
    EXPECT_TRUE(studio.app.waitForExit().succeeded());
    // A second line would mean that quitting ran twice.
    EXPECT_THAT(studio.app.logLines("  QUIT"), SizeIs(1));
}

TEST(StatusMenu, LeavesOutOurOwnPicturesRowsInAnotherPictureMode) {
    Studio studio({.movie = shortMovie, .settings = AppSettings{.proToolsVideo = true}});
    studio.launch();
    // The rows are read once, without trying again, so the movie has to be known first.
    studio.app.waitForLog("MOVIE starts at ");
    const std::vector<std::string> rows = rowsOf(studio);
    EXPECT_THAT(rows, Contains("[Picture: Pro Tools' video]"));
    // "Movie" is compared with whole rows, so a status row that merely begins with that word
    // doesn't count, while the other two are looked for anywhere in a row.
    EXPECT_THAT(rows, AllOf(Not(Contains("Movie")), Not(Contains(HasSubstr("Video Windows"))),
                            Not(Contains(HasSubstr("Video in Front")))));
}

TEST(StatusMenu, ChoosesAnotherMovieAndGoesBack) {
    Studio studio({.movie = shortMovie});
    const Path other = studio.movie.write(studio.stage.folder() / "Reel 1 v2.mov");
    studio.start();
    studio.controls.chooseFromMenu({"Movie", "Choose Movie…"});
    studio.controls.fill({.identifier = "fileNameEdit"}, other.string());
    studio.stage.user().key("Return");
    studio.app.waitForLog("MOVIE · a file chosen by you (Choose Movie…), whatever Pro Tools links · " + other.string());
    EXPECT_THAT(rowsOf(studio, {"Movie"}), Contains(AllOf(HasSubstr("✓ "), HasSubstr("Reel 1 v2.mov"))));

    studio.controls.chooseFromMenu({"Movie", "Use the Session's Movie"});
    studio.app.waitForLog("MOVIE · back to the session's own movie");
    // Going back removes the saved choice as well, so the next start wouldn't bring the other
    // movie back.
    EXPECT_TRUE(eventually([&] { return studio.settings().movieFiles.empty(); }));
}

TEST(StatusMenu, LeadsToAccessibilityTheChangelogAndTheCredits) {
    Studio studio({.movie = shortMovie});
    Controls& controls = studio.controls;
    // Taken away before the launch, so that the application asks for it at its start.
    studio.stage.setTrusted(false);
    studio.launch();
    const auto says = [&](const char* line) { return eventually([&] { return holds(controls.menuTitles(), line); }); };

    // Turning down the first request leaves the menu's own row as the way to the permission.
    controls.click("Deny");
    controls.chooseFromMenu({"Allow Accessibility…"});
    controls.click("Open System Settings");
    controls.click("Allow");
    EXPECT_TRUE(says("Accessibility: allowed"));

    studio.app.quit();
    // The second round takes the other way out of the same alert, where the old permission is
    // cleared before asking again.
    studio.stage.setTrusted(false);
    studio.launch();
    controls.chooseFromMenu({"Allow Accessibility…"});
    controls.click("It's Already On");
    studio.app.waitForLog("ACCESSIBILITY · old permission cleared and asked again");
    EXPECT_TRUE(says("Accessibility: allowed"));

    controls.chooseFromMenu({"Changelog…"});
    EXPECT_TRUE(
        eventually([&] { return holds(studio.stage.opened(), std::string(addresses::website) + "#changelog"); }));
    controls.chooseFromMenu({"About Quillmar · build "});
    // The version is asked of the library in use, so the test needs no change when FFmpeg is
    // updated.
    controls.waitFor({.containing = "FFmpeg " + host::Libraries::inUse().ffmpegVersion, .window = "About Quillmar"});
    EXPECT_TRUE(host::PosixFileSystem().exists(studio.app.bundle / "Contents/Resources/ffmpeg/copyright"));
}

TEST(StatusItem, ShowsTheProgressOfAProxyWhileItIsMade) {
    // DNxHR goes to the bundle's ffmpeg, which here tells of half the movie and waits for a file before it starts.
    Studio studio({.movie = {.rate = {25, 1}, .frames = 50, .codec = TestMovie::Codec::dnxhr}});
    host::PosixFileSystem files;
    // The helper inside the bundle is rewritten below, so the test works on a copy of its own.
    studio.app.copyBundle(studio.stage.folder() / "copy");
    const Path program = studio.app.bundle / "Contents/Helpers/ffmpeg";
    const Path goOn = studio.stage.folder() / "go-on";
    // Holds up just the calls that have -progress among their arguments. Until the go-on file
    // exists it reports every 0.2 s that 1,000,000 µs of a 2 s movie are done, which is the 50%
    // looked for below.
    const std::string gate = fmt::format("#!/bin/sh\ncase \"$*\" in *-progress*)\n"
                                         "  until [ -e '{}' ]; do\n"
                                         "    echo '  Duration: 00:00:02.00, start: 0' >&2\n"
                                         "    printf 'out_time_us=1000000\\nprogress=continue\\n'; sleep 0.2\n"
                                         "  done\nesac\n",
                                         goOn.string());
    // The gate is put before the program's own text, which runs on after "esac". This needs a
    // program that is itself a shell script, whose first line then becomes a mere comment.
    must(files.writeAtomically(program, gate + must(files.read(program))));
    chmod(program.c_str(), S_IRWXU);
    studio.launch();

    Controls& controls = studio.controls;
    studio.stage.user().moveTo(controls.statusItem().frame.center());
    const Control banner = controls.waitFor({.containing = "50%", .role = "AXWindow"});
    EXPECT_THAT(banner.description, EndsWith("Reel 1.mov"));
    // The banner takes the place of the tool tip, which comes back once the proxy is ready.
    EXPECT_EQ(controls.statusItem().toolTip, "");

    controls.openMenu();
    // Opening the menu replaces the banner, and the same progress goes on in a row.
    controls.waitUntilGone({.containing = "50%", .role = "AXWindow"});
    controls.waitFor({.containing = "50%", .role = "AXMenuItem"});
    // Opens the gate, and the row has to change while the menu stays open.
    must(files.writeAtomically(goOn, ""));
    controls.waitFor({.containing = "Picture ready · Reel 1.mov", .role = "AXMenuItem"});
    EXPECT_THAT(controls.statusItem().toolTip, StartsWith("Quillmar · Watching"));
}

TEST(StatusItem, SitsInTheSystemTrayWhenThereIsOne) {
    Studio studio({.movie = shortMovie});
    const auto tray = studio.stage.launch({Path("trayer"), {"--edge", "bottom", "--align", "right", "--width", "10"}});
    // Waits for the tray's window, so the tray is there before the application looks for one.
    const TopLeftRect trayFrame = studio.stage.screen().waitForWindow({.owner = tray->id()}).content;
    studio.app.launch();
    Controls& controls = studio.controls;
    TopLeftPoint icon;
    // The assignment inside the condition keeps the icon's centre from the try that succeeded, for
    // the click below.
    ASSERT_TRUE(eventually([&] {
        const std::optional<Control> item = controls.find({.containing = "Quillmar: ", .identifier = "statusItem"});
        return item && trayFrame.contains(icon = item->frame.center());
    }));
    EXPECT_FALSE(studio.stage.screen().window({.title = "Quillmar Status"}));

    // The tray is at the bottom of the screen, so the menu opens upward.
    studio.stage.user().click(icon);
    // Y grows downward, so the menu's lower edge may at most touch the tray's top.
    EXPECT_LE(controls.waitFor({.role = "AXMenu"}).frame.maxY(), trayFrame.y);
    controls.click("Bypass");
    studio.app.waitForLog("BYPASS on");
}

TEST(Lifecycle, ASecondStartReachesTheRunningApplicationAndSigtermQuitsItUnderAnAlert) {
    Studio studio({.movie = shortMovie});
    studio.stage.setTrusted(false);
    studio.launch();
    EXPECT_TRUE(studio.stage.run({studio.app.bundle / "Contents/MacOS/Quillmar"}).status.succeeded());
    studio.app.waitForLog("opened again");
    // The second process handed over and ended, so following was started just once.
    EXPECT_THAT(studio.app.logLines("LAUNCH · following"), SizeIs(1));

    studio.controls.chooseFromMenu({"Allow Accessibility…"});
    // The alert has to be open before the quit, as quitting under it is what is tested.
    studio.controls.waitFor({.title = "It's Already On"});
    EXPECT_TRUE(studio.app.quit().succeeded());
    EXPECT_THAT(studio.app.logLines("  QUIT"), SizeIs(1));

    // A crash leaves nothing behind that would keep the next start out.
    studio.launch();
    studio.app.kill();
    studio.launch();
}

} // namespace
} // namespace qm::testing
