/*
 * Breaks one partner at a time, be it Pro Tools, the tab mapping, the movie file or the editor,
 * and checks what the menu and the log say about it. Most tests wait for the log line first, then
 * read the menu, which should have changed by then. After the repair each test ends with a send of
 * another clip, which proves that no broken state was left behind.
 */
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/Studio.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

/// Whatever goes wrong is said in the menu and the log, and the next send works.
class Trouble : public ::testing::Test {
protected:
    void expectStatus(const std::string& status) {
        // The identifier ties the match to the status item, so the same words elsewhere in the
        // menu don't count.
        studio.controls.waitFor({.containing = "Quillmar: " + status, .identifier = "statusItem"});
    }

    // Uses a different clip, where editor second 3 shows frame 350, or second 14 at 25 frames a
    // second. The first clip shows 125 there, so a picture left over from before can't pass.
    void expectNextSendWorks() {
        studio.send(1);
        EXPECT_EQ(studio.frameAfterSeek(3), 350);
    }

    Studio studio{{.movie = {.rate = {25, 1}, .frames = 375}, .settings = AppSettings{.proxyHeight = 540}}};
    QuillmarApp& app = studio.app;
};

TEST_F(Trouble, ProToolsIsAbsent) {
    // The tabs are prepared while Pro Tools still runs, and sent only once it is gone.
    const std::vector<Clip> tabs = studio.select();
    studio.proTools.kill();
    studio.launch();
    app.waitForLog("PRO TOOLS movie read failed · ");
    EXPECT_THAT(studio.controls.menuTitles(), Contains("No movie found in the Pro Tools session yet"));

    studio.editor.send(tabs);
    expectStatus("Send seen, Pro Tools not read (see below)");
    app.waitForLog("PRO TOOLS read failed · ");
    EXPECT_THAT(studio.controls.menuTitles(), Contains(StartsWith("Send · 1 tabs · Pro Tools not read: ")));

    // This send brings the movie, so Pro Tools' own video may stand in for it until the proxy is made.
    studio.proTools.restart();
    studio.send();
    studio.waitForProxy();
    studio.sendBack();
    expectNextSendWorks();
}

TEST_F(Trouble, ProToolsIsSilent) {
    studio.start();
    const std::vector<Clip> tabs = studio.select();
    // A suspended process keeps its connections open but never answers, so the read ends by
    // running out of time rather than by being refused.
    studio.proTools.suspend();
    studio.editor.send(tabs);
    app.waitForLog("SEND starting · RX 11 · reading Pro Tools now");
    // The menu has to answer while the read is still waiting.
    EXPECT_THAT(studio.controls.menuTitles(), Contains("Quit Quillmar"));

    // The application's own time limit must run out first, hence the longer wait.
    EXPECT_THAT(app.waitForLog("PRO TOOLS read failed · ", 4 * patience), HasSubstr("timed out"));
    expectStatus("Send seen, Pro Tools not read (see below)");
    studio.proTools.resume();
    expectNextSendWorks();
}

TEST_F(Trouble, TheTabsDoNotMap) {
    studio.start();
    studio.select();
    // One second of audio can't be the selected clip, which has 432000 − 192000 = 240000 samples.
    studio.editor.send({{.frames = Studio::sampleRate}});
    EXPECT_THAT(app.waitForLog("MAP failed · "), HasSubstr("Dialog: clips Take 1 192000–432000"));
    expectStatus("Send seen, tabs not mapped (see below)");
    EXPECT_THAT(studio.controls.menuTitles(), Contains(StartsWith("Send not mapped: ")));
    EXPECT_FALSE(studio.picture());
    expectNextSendWorks();
}

TEST_F(Trouble, TheMovieIsMissing) {
    host::PosixFileSystem files;
    const Path elsewhere = studio.stage.folder() / "elsewhere.mov";
    // The session still names the movie, but the file is no longer there.
    must(files.move(studio.movieFile, elsewhere));
    studio.launch();
    studio.send();
    EXPECT_THAT(app.waitForLog("FOLLOW · "), HasSubstr("Movie offline: Reel 1.mov"));
    EXPECT_THAT(studio.controls.menuTitles(), Contains("Movie offline: Reel 1.mov"));
    EXPECT_FALSE(studio.picture());
    studio.sendBack();

    must(files.move(elsewhere, studio.movieFile));
    studio.send();
    // The proxy can be made only now that the file is back.
    studio.waitForProxy();
    studio.sendBack();
    expectNextSendWorks();
}

TEST_F(Trouble, TheEditorHangsAndThenQuits) {
    studio.start();
    studio.send();
    EXPECT_EQ(studio.frameAfterSeek(3), 125);

    // A hung editor isn't a closed one: the last frame stays up and the status still says that it
    // follows.
    studio.editor.suspend();
    app.waitForLog("RX not readable for over 1 s (Accessibility allowed: true)");
    EXPECT_EQ(studio.frameOnScreen(), 125);
    expectStatus("Following RX");
    studio.editor.resume();
    app.waitForLog("RX readable again after ");
    // Second 6 is session second 8, and 8 × 25 = 200, a frame that wasn't shown before the hang.
    EXPECT_EQ(studio.frameAfterSeek(6), 200);

    // Unlike the hang, the end of the process must close the picture.
    studio.editor.kill();
    app.waitForLog("RX 11 quit · picture closed · still On, watching for the next send");
    studio.waitForNoPicture();
    EXPECT_THAT(studio.controls.menuTitles(), Contains("RX quit: picture closed"));

    studio.editor.restart();
    expectNextSendWorks();
}

} // namespace
} // namespace qm::testing
