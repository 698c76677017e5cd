/*
 * Checks how a pointer drag is turned into a predicted playhead time before the editor itself
 * reports one. The selection drag follows whichever edge of the selection changes; the spectrogram
 * drag computes the time from the pointer's x. The latter trusts its scale for a tab only as long
 * as clicks, checked against the playhead half a second after release, agree with it. Both work on
 * successive polls, so each test is a sequence and its order matters.
 */
#include "QMCore/follow/SelectionDrag.h"
#include "QMCore/follow/SpectrogramDrag.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

constexpr std::nullopt_t none = std::nullopt;

// The rows are one continuous sequence on one drag. 42 is the playhead passed in, which comes back
// when no edge is followed. A pointer move of 2 is too short and 3 is enough, and coming back to 1
// afterwards does not undo it. Once an edge is chosen it stays chosen when both change, until the
// other changes alone. A new tab drops the edge but not the drag.
TEST(SelectionDragTest, FollowsTheEdgeThatChangesAloneOnceThePointerHasMoved) {
    const struct {
        const char* what;
        bool held;
        double y;
        const char* tab;
        std::optional<double> start, end, followed;
    } polls[]{{"press", true, 0, "A", 1, 2, none},
              {"too short a move", true, 2, "A", 1.1, 2, none},
              {"the whole selection", true, 3, "A", 1.2, 2.1, none},
              {"the start, the end by less than shows", true, 1, "A", 1.3, 2.1004, 1.3},
              {"both again", true, 9, "A", 1.4, 2.2, 1.4},
              {"the end", true, 9, "A", 1.4, 2.3, 2.3},
              {"the end is gone", true, 9, "A", 1.4, none, 1.4},
              {"another tab", true, 9, "B", 5, 6, none},
              {"nothing changed there", true, 9, "B", 5, 6, none},
              {"still a drag", true, 0, "B", 5, 7, 7},
              {"release", false, 0, "B", 5, 8, none},
              {"a new press", true, 50, "B", 5, 9, none},
              {"without a move", true, 50, "B", 5, 10, none}};
    SelectionDrag drag;
    for (const auto& poll : polls)
        EXPECT_EQ(drag.update({poll.held, TopLeftPoint{0, poll.y}, poll.tab, 42, poll.start, poll.end}),
                  (SelectionDrag::Prediction{poll.followed.value_or(42), poll.followed.has_value()}))
            << poll.what;
}

/// A tab of 10 s that, fitted, runs from x 100 to 1100.
class SpectrogramDragTest : public ::testing::Test {
protected:
    SpectrogramDrag::Prediction at(double x, bool held, double after = 0.125) {
        // The poll keeps its tab, clock and playing flag between calls, so what one step sets
        // holds for the next.
        poll.now += after;
        poll.held = held;
        poll.pointer = {x, 50};
        return drag.update(poll);
    }
    // Presses, lets the playhead arrive, and releases. Nothing may be checked 0.375 s after the
    // release; the poll at 0.5 s gives the check.
    std::optional<SpectrogramDrag::Check> click(double x, double playhead) {
        at(x, true);
        poll.clock = playhead;
        at(x, false);
        EXPECT_EQ(at(x, false, 0.375).check, none);
        return at(x, false).check;
    }
    std::optional<double> dragged(double from, double to) {
        at(from, true);
        const auto prediction = at(to, true);
        at(to, false);
        return prediction.scrub ? std::optional(prediction.time) : none;
    }

    SpectrogramDrag drag;
    // Of the width of 1054, the time area takes 1000, so a fitted x means (x - 100) / 100 seconds.
    SpectrogramDrag::Poll poll{.tab = "A", .tabSeconds = 10, .display = TopLeftRect{100, 0, 1054, 400}};
};

TEST_F(SpectrogramDragTest, FollowsDragsThatStartInTheTimeAreaWithinTheTab) {
    // (600 - 100) / 100 = 5. Beyond the area the time is held to 0 or 10. A press at 1100 is
    // already outside, and a move of 2 is no drag, so three drags count.
    EXPECT_EQ(dragged(200, 600), 5);
    EXPECT_EQ(dragged(1099, 2000), 10);
    EXPECT_EQ(dragged(200, 0), 0);
    EXPECT_EQ(dragged(200, 202), none);
    EXPECT_EQ(dragged(1100, 600), none);
    EXPECT_EQ(drag.dragsNotChecked(), 3);
    // A width of 154 leaves too little room for a time axis, and a tab of 0 s has no scale.
    EXPECT_EQ(TimeAxis::fit({0, 0, 154, 9}, 10), none);
    EXPECT_EQ(TimeAxis::fit({0, 0, 500, 9}, 0), none);
}

TEST_F(SpectrogramDragTest, LosesTrustByAMissAndLearnsAZoomFromThreeClicks) {
    EXPECT_TRUE(click(300, 2.02)->ok());
    // A zoomed view from 4 s to 6 s: x 350 shows 4 + 250 / 500 = 4.5.
    const auto zoomed = [](double x) { return 4 + (x - 100) / 500; };
    // Being 0.02 off passed above; 0.03 is a miss, and drags on this tab stop predicting.
    EXPECT_EQ(click(600, 5.03), (SpectrogramDrag::Check{"A", 600, 5, 5.03}));
    EXPECT_EQ(dragged(200, 600), none);

    drag.viewChanged("A");
    for (const double x : {200.0, 239.0, 279.0}) {
        EXPECT_FALSE(click(x, zoomed(x))->ok());
        EXPECT_FALSE(drag.trusted("A")) << x;
    }
    // The three clicks gave the new scale, but trust returns only when a fourth agrees with it.
    EXPECT_TRUE(click(900, zoomed(900))->ok());
    EXPECT_NEAR(*dragged(200, 350), 4.5, 1e-9);
    EXPECT_EQ(drag.checked(), 6);
    EXPECT_EQ(drag.matched(), 2);

    // The learned scale gives 4.6 here, a miss, but the fitted one gives exactly 3 and is taken up
    // again.
    EXPECT_FALSE(click(400, 3)->ok()) << "zoomed out to fit again";
    EXPECT_EQ(dragged(200, 600), 5);
}

TEST_F(SpectrogramDragTest, ChecksOnlyClicksThatCanTellSomething) {
    // The playhead was already where it is after the click, so the click proves nothing.
    EXPECT_EQ(click(300, poll.clock), none);
    EXPECT_EQ(drag.unmoved(), 1);

    // The order matters: the second entry leaves the poll on tab B, which is the tab the third one
    // changes.
    const std::function<void()> interruptions[]{[&] { poll.playing = true; }, [&] { poll.tab = "B"; },
                                                [&] { drag.viewChanged("B"); }};
    for (const auto& interrupt : interruptions) {
        poll.playing = false;
        at(300, true);
        at(300, false);
        poll.clock += 1;
        interrupt();
        EXPECT_EQ(at(300, false, 1).check, none);
    }
    poll.playing = true;
    EXPECT_EQ(click(300, 9), none);
    EXPECT_EQ(drag.skippedWhilePlaying(), 2);
    EXPECT_TRUE(drag.trusted("A"));
    EXPECT_FALSE(drag.trusted("B"));
}

TEST_F(SpectrogramDragTest, LeavesAClickUncheckedWhenAnotherPressComesFirst) {
    at(300, true);
    poll.clock = 2;
    at(300, false);
    // A drag starts before the click's check, and its release moves the playhead elsewhere.
    at(300, true, 0.1);
    at(700, true, 0.1);
    poll.clock = 6;
    at(700, false, 0.1);
    // Checking the click now would compare its 2 s with a playhead at 6 and wrongly cost the tab
    // its trust.
    EXPECT_EQ(at(700, false, 0.375).check, none);
    EXPECT_EQ(drag.checked(), 0);
    EXPECT_TRUE(drag.trusted("A"));
    EXPECT_EQ(dragged(200, 600), 5);
}

} // namespace
} // namespace qm
