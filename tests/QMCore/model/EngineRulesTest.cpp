/*
 * Checks the small rules behind following an editor: the status text, the polling rate, the
 * watches with a delay, and when the picture steps aside or comes over. Times are passed in as
 * seconds, so delays are tested without waiting. The watches keep state between calls, so the
 * order of the lines within such a test matters.
 */
#include "QMCore/model/HandleCue.h"
#include "QMCore/model/OffTabWatch.h"
#include "QMCore/model/OneDesktop.h"
#include "QMCore/model/PollPolicy.h"
#include "QMCore/model/SettingsChoices.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Away = FrontAppWatch::Away;
using Front = FrontAppWatch::Front;

TEST(StatusLine, NamesTheEditorTheTabAndTheTimecode) {
    EXPECT_EQ(StatusLine::text(engineState::Following{EditorKind::rx, 2, "01:00:10:05"}),
              "Following RX · tab 2 · 01:00:10:05");
    // A missing tab is named as such, while a missing timecode is left out.
    EXPECT_EQ(StatusLine::text(engineState::Following{EditorKind::acoustica}), "Following Acoustica · tab not mapped");
}

TEST(PollPolicy, ReadsFastestDuringADragAndSlowestWhenIdleBehind) {
    const PollPolicy policy = PollPolicy::forEditor(EditorKind::spectraLayers);
    // A drag outranks the rest at 30 readings a second. Playing, holding or a change less than 1
    // second old gives 10; at exactly 1 second the editor is idle, with 5 in front and 2 behind.
    const std::pair<PollPolicy::Activity, double> cases[] = {
        {{.secondsSinceChange = 5, .pointerDrag = true}, 30},    {{.secondsSinceChange = 5, .playing = true}, 10},
        {{.secondsSinceChange = 5, .held = true}, 10},           {{.secondsSinceChange = 0.99}, 10},
        {{.editorFrontmost = true, .secondsSinceChange = 1}, 5}, {{.secondsSinceChange = 1}, 2},
    };
    for (const auto& [activity, hertz] : cases)
        EXPECT_EQ(policy.interval(engineState::Following{}, activity), 1 / hertz);
    // Without an editor to follow there is no interval, even while playing.
    EXPECT_FALSE(policy.interval(engineState::Watching{}, {.playing = true}));
}

TEST(HandleCue, DropsAChangeThatComesTooSoon) {
    HandleCue cue;
    EXPECT_FALSE(cue.clear());
    EXPECT_TRUE(cue.note(true, 0));
    // 0.1 seconds after the last accepted change is too soon, 0.35 is enough. A refused change has
    // to be noted again.
    EXPECT_FALSE(cue.note(false, 0.1));
    EXPECT_FALSE(cue.note(std::nullopt, 0.32));
    EXPECT_TRUE(cue.note(false, 0.35));
    EXPECT_EQ(cue.shown(), HandleCue::State::handle);
    EXPECT_TRUE(cue.clear());
    // Clearing also ends the wait, so 0.01 seconds later a new change is accepted.
    EXPECT_TRUE(cue.note(true, 0.36));
}

TEST(OffTabWatch, ReportsLeavingLateAndReturningAtOnce) {
    OffTabWatch watch;
    EXPECT_FALSE(watch.note(false, 0));
    EXPECT_FALSE(watch.note(false, 0.29));
    // An unknown reading neither reports nor restarts the delay: the 0.3 seconds still run from
    // the first false. Leaving is then reported once.
    EXPECT_FALSE(watch.note(std::nullopt, 0.3));
    EXPECT_TRUE(watch.note(false, 0.3));
    EXPECT_FALSE(watch.note(false, 0.35));
    EXPECT_TRUE(watch.off());
    EXPECT_TRUE(watch.note(true, 0.4));
    EXPECT_FALSE(watch.note(false, 0.5)) << "the delay starts over";
}

TEST(FrontAppWatch, TellsTheApplicationsApart) {
    using enum EditorKind;
    // The order of the checks matters. Our own process wins over any bundle ID, and Pro Tools' IDs
    // win over a matching editor process. If the editor's process is known, another process with
    // the same bundle ID is other; only without it does the ID decide.
    const std::pair<FrontAppWatch::Applications, Front> cases[] = {
        {{1, "com.avid.ProTools", 1, rx}, Front::ours},
        {{2, "com.avid.AvidVideoEngine", 1, rx, 2}, Front::proTools},
        {{2, "", 1, rx, 2}, Front::editor},
        {{2, "com.izotope.RX10", 1, rx, 3}, Front::other},
        {{2, "com.izotope.RX10", 1, rx}, Front::editor},
        {{2, "com.izotope.RXPro", 1, rx}, Front::editor},
        {{2, "com.izotope.RX", 1, rx}, Front::other},
        {{2, "com.izotope.RX10", 1, acoustica}, Front::other},
        {{2, "com.AconDigital.Acoustica7", 1, acoustica}, Front::editor},
        {{2, "com.Steinberg.SpectraLayers11", 1, spectraLayers}, Front::editor},
        {{2, "com.Steinberg.SpectraLayers11Pro", 1, spectraLayers}, Front::other},
    };
    for (const auto& [applications, expected] : cases)
        EXPECT_EQ(FrontAppWatch::front(applications), expected) << applications.bundleID;
}

TEST(FrontAppWatch, ConfirmsLeavingOnlyAfterTheHold) {
    FrontAppWatch watch;
    watch.start(Front::editor);
    EXPECT_FALSE(watch.note(Front::proTools, 0));
    EXPECT_FALSE(watch.note(Front::other, 0.25));
    EXPECT_EQ(watch.due(0.25), 0.25) << "the hold runs from the first move";
    EXPECT_FALSE(watch.check(0.4));
    // The hold is 0.5 seconds, with a tiny tolerance so that a timer firing a hair early still
    // confirms.
    EXPECT_TRUE(watch.check(0.4999999995));
    EXPECT_EQ(watch.away(), Away::other);

    // From other to Pro Tools the change counts at once, but the way back has to wait again. Our
    // own application in front cancels that wait and leaves the confirmed state as it was.
    EXPECT_TRUE(watch.note(Front::proTools, 1));
    EXPECT_FALSE(watch.note(Front::other, 2));
    EXPECT_FALSE(watch.note(Front::ours, 2.1));
    EXPECT_FALSE(watch.due(2.1));
    EXPECT_FALSE(watch.check(3));
    EXPECT_EQ(watch.away(), Away::proTools);

    EXPECT_TRUE(watch.note(Front::editor, 4));
    EXPECT_FALSE(watch.away());
}

TEST(AnotherAppInFront, HidesAllVideoOnlyOutsideProTools) {
    using enum AnotherAppInFront;
    EXPECT_TRUE(pictureAside(proToolsVideoBack, Away::proTools));
    EXPECT_FALSE(pictureAside(hideAllVideo, std::nullopt));
    EXPECT_FALSE(pictureAside(keepPicture, Away::other));
    EXPECT_TRUE(noVideo(hideAllVideo, Away::other, false));
    // The last argument holds off hiding even with another application in front.
    EXPECT_FALSE(noVideo(hideAllVideo, Away::other, true));
    EXPECT_FALSE(noVideo(hideAllVideo, Away::proTools, false));
    EXPECT_FALSE(noVideo(proToolsVideoBack, Away::other, false));
}

TEST(OneDesktop, ThePictureComesOnlyToAnEditorOnItsOwnScreen) {
    OneDesktop::Situation situation{.shown = true, .editorFront = true, .pictureScreen = {{0, 0, 1920, 1080}}};
    EXPECT_FALSE(OneDesktop::bringHere(situation)) << "no editor window";
    situation.editorWindows = {{1820, 0, 200, 200}};
    EXPECT_TRUE(OneDesktop::bringHere(situation));
    // With separate spaces, more than half of an editor window must lie on the picture's screen.
    // At x 1820 it is 100 of 200, which is not enough; at 1819 it is 101.
    situation.separateSpaces = true;
    EXPECT_FALSE(OneDesktop::bringHere(situation));
    situation.editorWindows.push_back({1819, 0, 200, 200});
    EXPECT_TRUE(OneDesktop::bringHere(situation));
    situation.onScreenHere = true;
    EXPECT_FALSE(OneDesktop::bringHere(situation));
}

} // namespace
} // namespace qm
