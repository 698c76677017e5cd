#include "tests/harness/Studio.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

/// Plays tab 2 from its start, until the send's link message is too old to vouch for a new file.
void playUntilTheLinkIsStale(Studio& studio) {
    studio.editor.play();
    EXPECT_TRUE(eventually([&] { return studio.frameOnScreen() > studio.frameAt(3.5, 2); }));
    studio.editor.stop();
}

TEST(Acoustica, FollowsMonoTabsByTheirLengthsInEveryTimeFormat) {
    Studio studio({.editor = {"--as", "acoustica"}});
    studio.start();
    studio.send(0, 1);
    studio.app.waitForLog("SEND starting · Acoustica 8.0.0");
    studio.app.waitForLog("tab 1: 1 ch, 432000 frames · tab 2: 1 ch, 480000 frames");
    // Tab 1 starts at the movie's frame 50 and tab 2 at 275, with 25 frames to a second: 3 s gives
    // 50 + 75 = 125, and 4 s in tab 2 gives 275 + 100 = 375.
    EXPECT_EQ(studio.frameAfterSeek(3), 125);
    studio.editor.showTab(2);
    EXPECT_EQ(studio.frameAfterSeek(4), 375);

    // The timecode formats are tried where their frames begin within the movie's.
    const std::pair<std::string, double> formats[] = {{"Natural", 6.4},   {"Samples", 0.4},   {"SubRip", 7.6},
                                                      {"Edius", 4.8},     {"SMPTE 25", 3.28}, {"SMPTE 23.98", 1},
                                                      {"SMPTE 29.97d", 2}};
    for (const auto& [format, seconds] : formats) {
        studio.editor.setUnit(format);
        studio.app.waitForLog("Acoustica · time format " + format);
        EXPECT_EQ(studio.frameAfterSeek(seconds), studio.frameAt(seconds, 2)) << format;
    }
    studio.editor.setUnit("Bar:Beat:Tick");
    studio.app.waitForLog("needs the document's tempo");
    // Bars and beats can't be read without a tempo, so a readable format has to come back before
    // the next seek.
    studio.editor.setUnit("H:M:S:MS");

    // The helper below plays from the cursor and doesn't rewind, so the cursor goes to the start
    // here.
    EXPECT_EQ(studio.frameAfterSeek(0), studio.frameAt(0, 2));
    playUntilTheLinkIsStale(studio);
    // A fresh link message could still vouch for this file, so it is opened only after the
    // playback.
    studio.editor.open("Room tone", {.frames = 960'000});
    studio.app.waitForLog("PICTURE · hidden · \"a tab outside this send\"");
    studio.waitForNoPicture();
    studio.editor.showTab(1);
    EXPECT_EQ(studio.frameAfterSeek(5), 175);

    studio.editor.closeTabs();
    studio.app.waitForLog("this send's 2 tab(s) were closed");
    studio.waitForNoPicture();
}

TEST(Acoustica, TellsAZoomedStereoTabByPlaybackAndTakesNoEditForASend) {
    Studio studio({.editor = {"--as", "acoustica", "--temporary-folder", "/Volumes/Work & Play/Temp"}});
    studio.session.tracks.at(0).channels = 2;
    studio.proTools.update(studio.session);
    studio.start();

    // Held up by Pro Tools, Quillmar first sees tab 2 when it is already zoomed in.
    const std::vector<Clip> tabs = studio.select(0, 1);
    studio.editor.activate();
    studio.app.markLog();
    studio.proTools.suspend();
    studio.editor.send(tabs);
    studio.editor.showTab(2);
    // A view of just a part no longer tells the tab's length, so no picture may show until
    // playback gives the file away.
    studio.editor.tell("view", 1, 4);
    studio.proTools.resume();
    studio.app.waitForLog("tab 1: 2 ch, 432000 frames · tab 2: 2 ch, 480000 frames");
    studio.app.waitForLog("this tab isn't identified yet");
    EXPECT_EQ(studio.frameOnScreen(), std::nullopt);

    playUntilTheLinkIsStale(studio);
    studio.app.waitForLog("playback read tab 2's file");
    // The edit must neither lose the tab, where 2 s is still 275 + 50 = 325, nor pass for a second
    // send, which the count of "SEND starting" lines confirms.
    studio.editor.tell("edit");
    EXPECT_EQ(studio.frameAfterSeek(2), 325);

    studio.sendBack();
    EXPECT_THAT(studio.app.waitForLog("SEND-BACK · "), HasSubstr("frames, ok · tab 2: "));
    studio.waitForNoPicture();
    EXPECT_THAT(studio.app.logLines("SEND starting"), SizeIs(1));
}

} // namespace
} // namespace qm::testing
