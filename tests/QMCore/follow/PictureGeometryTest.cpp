/*
 * Checks the picture window's geometry with tables of cases: which edge a pointer grabs, how a
 * drag or a preset size changes the frame, when a window is pulled back to a screen, and what to
 * do when two video windows show. Rectangles are x, y, width, height from the bottom left, so the
 * top edge has the larger y. The functions get their whole input as arguments, so no window is
 * needed.
 */
#include "QMCore/follow/PictureGeometry.h"

#include <gtest/gtest.h>

namespace qm::PictureGeometry {
namespace {

using Rect = BottomLeftRect;
using enum Edge;

TEST(PictureGeometryTest, FindsTheEdgeUnderThePointer) {
    // The bottom right corner reaches furthest: 21 in from both sides still grabs it, while 15 in
    // from both sides at the bottom left or top right grabs nothing. A side's own band ends before
    // 10, so x 9 is left and x 10 is inside.
    const std::pair<BottomLeftPoint, std::optional<Edge>> cases[]{
        {{379, 21}, bottomRight}, {{15, 5}, bottomLeft}, {{15, 15}, {}},    {{5, 280}, topLeft},
        {{380, 295}, topRight},   {{385, 285}, {}},      {{9, 150}, left},  {{10, 150}, {}},
        {{391, 150}, right},      {{200, 291}, top},     {{200, 9}, bottom}};
    for (const auto& [point, expected] : cases)
        EXPECT_EQ(edge(point, {400, 300}), expected) << point.x << ", " << point.y;
}

TEST(PictureGeometryTest, ResizesInShapeAndKeepsTheOppositeSide) {
    // Width stops at 240, and the side or corner opposite the drag stays put. For bottomRight the
    // drag asks for 800 by 370; the larger change wins, so the height becomes 450 and y falls to
    // 360 - 450 = -90. The inset lies outside the picture on each side: 368 - 8 = 360 high gives
    // 640 wide, plus 8 is 648.
    const struct {
        Edge edge;
        BottomLeftPoint drag;
        double inset;
        Rect expected;
    } cases[]{{right, {-500, 99}, 0, {0, 225, 240, 135}},
              {topLeft, {-10, 100}, 0, {-178, 0, 818, 460}},
              {bottomRight, {160, -10}, 0, {0, -90, 800, 450}},
              {bottom, {99, -8}, 4, {0, -8, 648, 368}}};
    for (const auto& [edge, drag, inset, expected] : cases)
        EXPECT_EQ(resized({0, 0, 640, 360}, edge, drag, 16.0 / 9, inset), expected) << static_cast<int>(edge);
}

TEST(PictureGeometryTest, PresetSizesStayOnTheScreen) {
    // Presets keep the old centre (300, 200) until the screen's edge stops them: 648 wide would
    // start at -24, so x becomes 0. fillScreen centres on the screen instead.
    const struct {
        Size size;
        qm::Size movie;
        double inset;
        Rect expected;
    } cases[]{{Size::normal, {1920, 1080}, 0, {0, 0, 1440, 810}},
              {Size::half, {320, 240}, 0, {180, 110, 240, 180}},
              {Size::doubled, {320, 180}, 4, {0, 16, 648, 368}},
              {Size::fillScreen, {640, 480}, 0, {120, 0, 1200, 900}},
              {Size::fillScreen, {2048, 858}, 4, {0, 146, 1440, 608}},
              {Size::fillScreen, {1000, 701}, 0, {79, 0, 1283, 900}}};
    for (const auto& [size, movie, inset, expected] : cases)
        EXPECT_EQ(sized(size, {100, 100, 400, 200}, movie, {0, 0, 1440, 900}, inset), expected) << rawValue(size);
}

TEST(PictureGeometryTest, KeepsAWindowWithinReach) {
    const std::vector<Rect> screens{{0, 0, 1000, 800}, {1000, 0, 1000, 800}};
    // A strip 80 wide and 40 high is enough to leave a window alone; 79 wide or 30 high moves it.
    const std::pair<Rect, Rect> cases[]{
        {{1920, 760, 400, 300}, {1920, 760, 400, 300}}, {{1921, 100, 400, 300}, {1600, 100, 400, 300}},
        {{900, 770, 400, 300}, {1000, 500, 400, 300}},  {{1500, -900, 1200, 300}, {1500, 0, 1200, 300}},
        {{-900, 100, 400, 300}, {0, 100, 400, 300}},    {{2100, 100, 400, 300}, {1600, 100, 400, 300}}};
    for (const auto& [frame, expected] : cases)
        EXPECT_EQ(keepReachable(frame, screens), expected) << frame.x;

    // Exactly half the area counts as mostly, added up over both screens: 150 of 300 rows pass,
    // 149 do not. An empty window never does.
    EXPECT_TRUE(mostlyOnScreen({800, 650, 400, 300}, screens));
    EXPECT_FALSE(mostlyOnScreen({800, 651, 400, 300}, screens));
    EXPECT_FALSE(mostlyOnScreen({10, 10, 0, 300}, screens));
}

TEST(PictureGeometryTest, TheUserSeesExactlyOneVideoWindow) {
    using namespace WindowRule;
    using enum VideoPlacement;
    const struct {
        Situation situation;
        ProTools theirsShouldBe;
        Seen withTheirs, withoutTheirs;
    } cases[]{{{}, ProTools::open, Seen::ok, Seen::none},
              {{.userHidBoth = true}, ProTools::closed, Seen::ok, Seen::ok},
              {{.oursShown = true, .noVideoByChoice = true}, ProTools::closed, Seen::ok, Seen::ok},
              {{.oursShown = true, .placement = front}, ProTools::closed, Seen::two, Seen::ok},
              {{.oursShown = true, .placement = front, .oursCoversIt = true}, ProTools::open, Seen::ok, Seen::ok},
              {{.oursShown = true, .placement = behind, .oursCoversIt = true}, ProTools::closed, Seen::two, Seen::ok}};
    for (const auto& row : cases) {
        // The row number comes from the address, so row must stay a reference into cases.
        SCOPED_TRACE(&row - cases);
        EXPECT_EQ(proTools(row.situation), row.theirsShouldBe);
        EXPECT_EQ(check(row.situation, true), row.withTheirs);
        EXPECT_EQ(check(row.situation, false), row.withoutTheirs);
    }

    // An offset of 2 still counts as covered, 3 does not.
    const Rect ours{0, 0, 400, 300};
    const Rect under{2, 2, 400, 300};
    const Rect beside{3, 0, 400, 300};
    EXPECT_EQ(repairTwo({ours, beside, front}), Repair(OursOver{beside}));
    EXPECT_EQ(repairTwo({ours, beside, front, false, true}), Repair(CloseTheirs{beside}));
    for (const TwoWindows& windows :
         {TwoWindows{ours, under, front}, {ours, beside, behind}, {ours, beside, front, true}})
        EXPECT_TRUE(std::holds_alternative<Leave>(repairTwo(windows)));
    EXPECT_EQ(comeBack(ours, under, true), ComeBack(Stay{}));
    EXPECT_EQ(comeBack(ours, beside, true), ComeBack(CloseTheirs{beside}));
    EXPECT_EQ(comeBack(ours, beside, false), ComeBack(OursOver{beside}));
}

} // namespace
} // namespace qm::PictureGeometry
