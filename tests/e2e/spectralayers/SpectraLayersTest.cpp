/*
 * Runs Quillmar against an editor started as SpectraLayers 13 or 12 and checks which movie frame
 * shows as tabs, playhead and pointer move. A test builds a Studio, starts it, sends clips and
 * compares frames after seeks, while waits on log lines keep the steps in order. The expected
 * frames fit 25 frames a second, with the first clip's tab beginning at frame 50 and the second's
 * at 275.
 */
#include "QMCore/editors/SpectraLayersWords.h"
#include "QMCore/support/Text.h"
#include "tests/harness/Studio.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

StudioOptions spectraLayers(const std::string& version) {
    return {.editor = {"--as", "spectralayers", "--version", version}};
}

/// Sends, and lets the tabs finish loading only once Quillmar waits for them.
void sendAndLoad(Studio& studio, std::size_t tabs) {
    studio.editor.tell("hold-load", true);
    // Clips go by first and last index, so two tabs mean 0 to 1. The load has to be held before
    // this, or the log could run past "0 of 2" before the check that no tab has been entered yet.
    studio.beginSend(0, tabs - 1);
    studio.app.waitForLog(fmt::format("SpectraLayers loading tabs: 0 of {}", tabs));
    EXPECT_THAT(studio.app.logLines(" → tab "), IsEmpty());
    studio.editor.tell("hold-load", false);
    studio.app.waitForLog(fmt::format("SpectraLayers loaded {} tab(s)", tabs));
    studio.app.waitForLog(" → tab 1");
}

TEST(SpectraLayers, FollowsEachTabOfASendThroughItsOwnFile) {
    Studio studio(spectraLayers("13"));
    studio.start();
    sendAndLoad(studio, 2);
    studio.app.waitForLog("SEND starting · SpectraLayers 13");
    EXPECT_EQ(studio.frameAfterSeek(3), 125);
    studio.editor.showTab(2);
    EXPECT_EQ(studio.frameAfterSeek(4), 375);

    studio.editor.play();
    // The seek to 4 seconds left frame 375, so passing 395 takes 20 frames of playing.
    EXPECT_TRUE(eventually([&] { return studio.frameOnScreen() > 395; }));
    studio.editor.stop();
    EXPECT_EQ(studio.frameAfterSeek(1), 300);

    studio.sendBack();
    EXPECT_THAT(studio.app.waitForLog("SEND-BACK · "),
                HasSubstr("tab 1: 432000 frames, ok · tab 2: 480000 frames, ok"));
    studio.waitForNoPicture();
}

TEST(SpectraLayers, FollowsThePointerWhileADragLeavesThePlayheadBehind) {
    Studio studio(spectraLayers("13"));
    studio.start();
    studio.send();
    User& user = studio.stage.user();
    const auto moveTo = [&](double seconds) {
        user.moveTo(studio.editor.waveformPoint(studio.middleOfFrameAt(seconds)));
    };

    // The display is looked for at a press, so the first one only shows where it is.
    moveTo(1);
    user.press();
    studio.app.waitForLog("drags followed from the pointer");
    user.release();
    ASSERT_EQ(studio.awaitFrame(75), 75);

    // To and fro, since a drag counts from wherever the button was first seen down.
    user.press();
    int moves = 0;
    EXPECT_TRUE(eventually([&] {
        // The points go round 3, 4 and 2 seconds, which are frames 125, 150 and 100, so whichever
        // one is followed lies past 75.
        moveTo(2 + ++moves % 3);
        return studio.frameOnScreen() > 75;
    }));
    moveTo(6);
    EXPECT_EQ(studio.awaitFrame(200), 200);
    // The picture follows the pointer to 50 + 150 = 200 while the playhead still stands at 1
    // second, where the first press put it.
    EXPECT_EQ(studio.expectedFrame(), 75);
    user.release();

    user.scroll(-1);
    studio.app.waitForLog("the view moved on \"Pro Tools Edit.wav\"");
    studio.editor.quit();
    studio.waitForNoPicture();
}

TEST(SpectraLayers, FollowsOneTransferAtATimeThroughVersion12sFile) {
    Studio studio(spectraLayers("12"));
    studio.start();
    sendAndLoad(studio, 1);
    studio.app.waitForLog("SPECTRALAYERS 12 · Bridge: Edit (/tmp/ProTools_Data.wav)");
    EXPECT_EQ(studio.frameAfterSeek(3), 125);
    studio.sendBack();
    studio.waitForNoPicture();

    studio.send(1);
    EXPECT_EQ(studio.frameAfterSeek(4), 375);
    studio.editor.tell("bridge-send", 48000);
    studio.app.waitForLog("SPECTRALAYERS 12 · a Bridge: Send");
    EXPECT_EQ(studio.frameAfterSeek(5), 400);

    studio.beginSend(0, 1);
    studio.app.waitForLog("SPECTRALAYERS 12 · 2 transfers at once");
    studio.waitForNoPicture();
    EXPECT_THAT(join(studio.controls.menuTitles(), " "), HasSubstr(SpectraLayersWords::severalAtOnceNote(2)));
}

} // namespace
} // namespace qm::testing
