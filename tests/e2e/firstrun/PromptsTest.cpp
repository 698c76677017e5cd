/*
 * Runs the application in a staged home and checks the questions it asks at launch: the agreement,
 * and the offer to move to Applications. Each test sets defaults or files first, launches, answers
 * through the controls, and then reads the outcome from the log, the staged file system and the
 * trash. The log line in `started` marks the point where no question is left, so waiting for it or
 * finding it absent tells whether a prompt stood in the way. Tests about one prompt often silence
 * the other through the stored defaults.
 */
#include "QMCore/model/FirstRun.h"
#include "QMCore/support/Collections.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/Controls.h"
#include "tests/harness/QuillmarApp.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::string_view started = "LAUNCH · following";

/// A copy of the application in Downloads, that has never run.
struct Prompts : ::testing::Test {
    Prompts() { app.copyBundle(stage.home() / "Downloads"); }

    // Only the date varies between calls, so a second call changes nothing else that could cause a
    // new question.
    void writeAgreement(const std::string& date) {
        must(files.writeAtomically(app.bundle / "Contents/Resources/EULA.md",
                                   "# Sample terms\n\nLast updated: " + date + "\n\n## Use\n- One **seat** only.\n"));
    }
    // Clicks nothing, so a prompt that holds up the launch shows as a wait for `started` that
    // isn't met.
    void launchUnasked() {
        app.launch();
        app.waitForLog(started);
    }
    // A trash folder that can't be listed, for instance because nothing was trashed yet, counts as
    // empty.
    std::vector<std::string> trash() const {
        return files.names(stage.home() / ".local/share/Trash/files").value_or(std::vector<std::string>());
    }

    Stage stage;
    host::PosixFileSystem files;
    QuillmarApp app{stage};
    // The process is asked for at each use, not stored, because tests launch the application
    // several times. `stage` and `app` have to be declared before this.
    Controls controls{stage, [this] { return app.pid(); }};
    const Path installed = stage.places().onHost("/Applications/Quillmar.app");
};

TEST_F(Prompts, TheAgreementIsAskedForUntilAgreedAndAgainWhenItsDateChanges) {
    // Silences the offer to move, so that the agreement is the only question in the way.
    app.setDefaults({{std::string(InstallPlace::suppressKey), true}});
    writeAgreement("1 May 2025");
    app.launch();
    // The window shows rendered text: the list dash has become a bullet, and the asterisks around
    // "seat" are gone.
    EXPECT_THAT(controls.waitFor({.title = "The agreement"}).value, HasSubstr("Use\n• One seat only."));
    controls.waitFor({.containing = "/eula."});
    controls.click("Quit");
    EXPECT_TRUE(app.waitForExit().succeeded());
    EXPECT_THAT(app.logLines("LICENSE AGREEMENT"), ElementsAre(HasSubstr("not agreed (1 May 2025): quit")));
    EXPECT_THAT(app.logLines().back(), HasSubstr("  QUIT"));
    // Quitting at the agreement must end the launch before any following begins.
    EXPECT_THAT(app.logLines(started), IsEmpty());

    app.launch();
    controls.click("Agree");
    app.waitForLog("LICENSE AGREEMENT · agreed (1 May 2025)");
    controls.waitFor({.title = "Welcome to Quillmar"});
    app.quit();
    // Nobody clicks here, so this launch gets through only if the earlier consent was remembered.
    launchUnasked();
    app.quit();

    writeAgreement("2 June 2025");
    app.launch();
    controls.click("Agree");
    app.waitForLog("LICENSE AGREEMENT · agreed (2 June 2025)");
}

TEST_F(Prompts, ADeclinedMoveIsOfferedAgainUntilTheUserAsksNotToBe) {
    // The first round declines without ticking the box. The second can tick it only if the offer
    // has come back, which proves that declining alone isn't remembered.
    for (const bool suppress : {false, true}) {
        app.launch();
        if (suppress)
            controls.click("Don't ask again");
        controls.click("Not Now");
        app.waitForLog("LAUNCH · not in Applications (" + app.bundle.string() + "): move declined");
        app.waitForLog(started);
        app.quit();
    }
    launchUnasked();
    EXPECT_FALSE(files.exists(installed));
    EXPECT_THAT(app.log(), Not(HasSubstr("LOGIN ITEM")));
}

TEST_F(Prompts, TheMovedCopyTakesOverAndOpensAtLogin) {
    // Something already stands at the destination, so the move has to replace it. The file inside
    // tells the old copy from the new one.
    must(files.makeFolders(installed / "An older copy"));
    app.launch();
    controls.click("Move to Applications");
    // The process launched here ends after the move. The lines about the login item and the first
    // launch come after it has handed over to the copy in Applications.
    EXPECT_TRUE(app.waitForExit().succeeded());
    app.waitForLog("LAUNCH · moved to /Applications/Quillmar.app; opening it from there");
    app.waitForLog("LOGIN ITEM added (first launch from Applications)");
    app.waitForLog("LAUNCH · first launch: Getting Started shown");

    // One line means that the copy that moved itself never began to follow; only its successor
    // did.
    EXPECT_EQ(app.logLines(started).size(), 1U);
    EXPECT_THAT(app.log(), Not(HasSubstr("without QUIT")));
    EXPECT_FALSE(files.exists(app.bundle));
    EXPECT_FALSE(files.exists(installed / "An older copy"));
    // Two entries match the two things that have left their places: the replaced copy and the one
    // in Downloads.
    EXPECT_EQ(trash().size(), 2U);
    EXPECT_THAT(must(files.read(stage.home() / ".config/autostart/com.oakhurstlabs.Quillmar.desktop")),
                HasSubstr(installed.string() + "/Contents/MacOS/Quillmar"));
}

TEST_F(Prompts, TheCopyOnADiskImageStaysThere) {
    app.copyBundle(stage.places().onHost("/Volumes/Quillmar"));
    app.launch();
    controls.click("Move to Applications");
    app.waitForLog("LOGIN ITEM added");
    EXPECT_TRUE(files.exists(app.bundle));
}

TEST_F(Prompts, AfterAFailedMoveItRunsFromWhereItIs) {
    // A plain file now takes the place of the Applications folder, so nothing can be moved into
    // it.
    must(files.removeTree(installed.parent()));
    must(files.writeAtomically(installed.parent(), "no folder"));
    app.launch();
    controls.click("Move to Applications");
    controls.waitFor({.title = "Quillmar couldn't move itself"});
    controls.click("OK");
    app.waitForLog("LAUNCH · move to Applications failed: ");
    app.waitForLog(started);
    // The folder that holds the application is opened for the user, who can then move it by hand.
    EXPECT_TRUE(eventually([&] { return holds(stage.opened(), app.bundle.parent().string()); }));
    EXPECT_THAT(trash(), IsEmpty());
}

TEST_F(Prompts, DontAskAgainWithMoveStillMoves) {
    app.launch();
    // Ticking the box silences later offers but must not cancel the move chosen in the same
    // window.
    controls.click("Don't ask again");
    controls.click("Move to Applications");
    EXPECT_TRUE(app.waitForExit().succeeded());
    app.waitForLog("LAUNCH · moved to /Applications/Quillmar.app; opening it from there");
    app.waitForLog(started);
    EXPECT_EQ(lookUp(app.defaults(), InstallPlace::suppressKey), PropertyValue(true));
    EXPECT_FALSE(files.exists(app.bundle));
}

TEST_F(Prompts, NoMoveIsOfferedWhileAnotherCopyRuns) {
    QuillmarApp installedApp{stage};
    installedApp.copyBundle(installed.parent());
    installedApp.launch();
    // The other copy must be fully up before the second launch, or there would be no running copy
    // to notice.
    installedApp.waitForLog(started);

    launchUnasked();
    EXPECT_TRUE(installedApp.isRunning());
}

TEST_F(Prompts, ATranslocatedCopySaysInItsMenuWhereItBelongs) {
    app.copyBundle(stage.home() / "private/var/folders/xy/T/AppTranslocation/5C1A/d");
    // Even with the offer silenced, the menu still has to say where the copy belongs.
    app.setDefaults({{std::string(InstallPlace::suppressKey), true}});
    launchUnasked();
    std::vector<Control> rows;
    // The assignment inside the condition keeps the rows of the last reading for the checks below.
    // It is an assertion because `rows[0]` would be out of range in an empty list.
    ASSERT_TRUE(eventually([&] { return !(rows = controls.menuRows()).empty(); }));
    EXPECT_EQ(rows[0].title, InstallPlace::menuLine);
    EXPECT_FALSE(rows[0].enabled);

    controls.chooseFromMenu({"Show Log in Finder"});
    const std::string logFolder = QuillmarApp::logFile(stage.home()).parent().string();
    EXPECT_TRUE(eventually([&] { return holds(stage.opened(), logFolder); }));
}

} // namespace
} // namespace qm::testing
