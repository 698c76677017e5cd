/*
 * Works out the picture window's frame, and which of it and Pro Tools' window should show. Nothing
 * here keeps state: callers pass in frames and flags and carry out the answer. Sizes go through
 * height and width, which set the border aside before applying the aspect, and sized and
 * keepReachable rely on clamp to bring a frame onto a screen. The y axis points up, so a frame's y
 * is its bottom edge. In WindowRule, check names what is seen, and repairTwo picks the remedy for
 * two windows.
 */
#include "QMCore/follow/PictureGeometry.h"

#include "QMCore/support/RawValue.h"

#include <array>
#include <cmath>

namespace qm::PictureGeometry {
namespace {

// One word per enumerator of Size, in the same order. A new size needs a word here and a place in
// parseSize's list.
constexpr std::array<std::string_view, 4> sizeWords{"half", "normal", "double", "fillScreen"};
constexpr std::array<std::string_view, 4> openAtWords{
    "where you put it this send", "where you last put it", "over Pro Tools' video window (never placed by you yet)",
    "centered (never placed by you yet; no Pro Tools video window on screen)"};

/// As much of a window as must be on a screen for the user to get hold of it.
constexpr qm::Size reachable{80, 40};
/// Pro Tools' window counts as under ours when it sticks out by no more than this.
constexpr double coverSlack = 2;

bool movesLeft(Edge edge) {
    return edge == Edge::left || edge == Edge::topLeft || edge == Edge::bottomLeft;
}

bool movesTop(Edge edge) {
    return edge == Edge::top || edge == Edge::topLeft || edge == Edge::topRight;
}

// The width that the drag asks for, before rounding and the minimum. A corner follows whichever
// axis takes the width further from the present one: a 400 by 200 frame of aspect 2 without
// border, its bottom right corner dragged by (10, -20), gets 410 from x and 440 from y, so 440
// wins.
double widthAskedFor(const BottomLeftRect& frame, Edge edge, BottomLeftPoint drag, double aspect, double inset) {
    const double horizontal = frame.width + (movesLeft(edge) ? -drag.x : drag.x);
    const double vertical = width(frame.height + (movesTop(edge) ? drag.y : -drag.y), aspect, inset);
    if (edge == Edge::left || edge == Edge::right)
        return horizontal;
    if (edge == Edge::top || edge == Edge::bottom)
        return vertical;
    return std::abs(vertical - frame.width) > std::abs(horizontal - frame.width) ? vertical : horizontal;
}

BottomLeftRect centredOn(const BottomLeftRect& other, double width, double height) {
    return {std::round(other.midX() - width / 2), std::round(other.midY() - height / 2), width, height};
}

BottomLeftRect overlap(const BottomLeftRect& a, const BottomLeftRect& b) {
    return a.intersection(b).value_or(BottomLeftRect{});
}

} // namespace

std::string_view rawValue(Size size) {
    return rowOf(sizeWords, size);
}

std::optional<Size> parseSize(std::string_view text) {
    return fromRawValue(std::array{Size::half, Size::normal, Size::doubled, Size::fillScreen}, text);
}

std::optional<Edge> edge(BottomLeftPoint point, qm::Size view) {
    const double left = point.x;
    const double right = view.width - point.x;
    const double bottom = point.y;
    const double top = view.height - point.y;
    // Corners are tested before sides because they overlap the bands: (5, 15) from a corner is a
    // corner, not a side. These three are L-shaped, so (15, 15) grabs nothing, whereas at the
    // bottom right the whole square counts.
    const auto inCorner = [](double x, double y) { return (x < band && y < grip) || (x < grip && y < band); };

    if (right < grip && bottom < grip)
        return Edge::bottomRight;
    if (inCorner(left, bottom))
        return Edge::bottomLeft;
    if (inCorner(left, top))
        return Edge::topLeft;
    if (inCorner(right, top))
        return Edge::topRight;
    if (left < band)
        return Edge::left;
    if (right < band)
        return Edge::right;
    if (bottom < band)
        return Edge::bottom;
    if (top < band)
        return Edge::top;
    return std::nullopt;
}

// The inverse of width. With aspect 2 and an inset of 10, a width of 420 gives 20 + 400 / 2 = 220,
// and width turns 220 back into 420.
double height(double width, double aspect, double inset) {
    return 2 * inset + (width - 2 * inset) / aspect;
}

double width(double height, double aspect, double inset) {
    return 2 * inset + (height - 2 * inset) * aspect;
}

BottomLeftRect resized(const BottomLeftRect& frame, Edge edge, BottomLeftPoint drag, double aspect, double inset) {
    const double newWidth = std::round(std::max(widthAskedFor(frame, edge, drag, aspect, inset), minWidth));
    const double newHeight = std::round(height(newWidth, aspect, inset));
    // The right side stays put when the left one moves, else the left does; the bottom stays put
    // when the top moves, else the top does. Dragging just a left or right edge therefore changes
    // the height at the bottom.
    return {movesLeft(edge) ? frame.maxX() - newWidth : frame.x, movesTop(edge) ? frame.y : frame.maxY() - newHeight,
            newWidth, newHeight};
}

BottomLeftRect sized(Size size, const BottomLeftRect& current, qm::Size movie, const BottomLeftRect& screen,
                     double inset) {
    const double aspect = movie.width / movie.height;
    const double widthAtFullHeight = width(screen.height, aspect, inset);
    // Rounded down, so that the window can't become wider than the screen. A 1920 by 1080 movie
    // without border on a 1440 by 900 screen could be 1600 wide at full height, so the widest is
    // 1440, and 810 high.
    const double widest = std::floor(std::min(widthAtFullHeight, screen.width));
    const auto heightFor = [&](double w) { return std::min(std::round(height(w, aspect, inset)), screen.height); };

    // When the height is the limit, the screen's own height is used, since one derived from the
    // rounded-down width could fall short of it.
    if (size == Size::fillScreen)
        return centredOn(screen, widest, screen.width >= widthAtFullHeight ? screen.height : heightFor(widest));

    const double factor = size == Size::half ? 0.5 : size == Size::normal ? 1 : 2;
    // The screen's limit is applied last and so beats minWidth.
    const double newWidth = std::min(std::max(std::round(factor * movie.width + 2 * inset), minWidth), widest);
    return clamp(centredOn(current, newWidth, heightFor(newWidth)), screen);
}

BottomLeftRect clamp(const BottomLeftRect& frame, const BottomLeftRect& bounds) {
    BottomLeftRect moved = frame;
    if (frame.width <= bounds.width)
        moved.x = std::min(std::max(frame.x, bounds.x), bounds.maxX() - frame.width);
    if (frame.height <= bounds.height)
        moved.y = std::min(std::max(frame.y, bounds.y), bounds.maxY() - frame.height);
    return moved;
}

BottomLeftRect keepReachable(const BottomLeftRect& frame, const std::vector<BottomLeftRect>& screens) {
    // One screen alone must show enough: 60 points of width on each of two screens don't add up to
    // the 80 needed.
    const auto showsEnough = [&](const BottomLeftRect& screen) {
        const BottomLeftRect shown = overlap(frame, screen);
        return shown.width >= reachable.width && shown.height >= reachable.height;
    };
    if (screens.empty() || std::ranges::any_of(screens, showsEnough))
        return frame;

    const auto area = [&](const BottomLeftRect& screen) { return overlap(frame, screen).area(); };
    const auto distance = [&](const BottomLeftRect& screen) {
        return std::hypot(screen.midX() - frame.midX(), screen.midY() - frame.midY());
    };
    const BottomLeftRect most = *std::ranges::max_element(screens, {}, area);
    // The screen that shows most of the frame wins; distance between centres decides only when
    // none shows any. The early return for an empty list keeps both dereferences valid.
    return clamp(frame, area(most) > 0 ? most : *std::ranges::min_element(screens, {}, distance));
}

bool mostlyOnScreen(const BottomLeftRect& frame, const std::vector<BottomLeftRect>& screens) {
    double shown = 0;
    for (const BottomLeftRect& screen : screens)
        shown += overlap(frame, screen).area();
    return !frame.isEmpty() && shown >= frame.area() / 2;
}

bool covers(const BottomLeftRect& a, const BottomLeftRect& b, double slack) {
    return a.insetBy(-slack, -slack).contains(b);
}

// Covering each other both ways means that no edge differs by more than the slack.
bool same(const BottomLeftRect& a, const BottomLeftRect& b, double slack) {
    return covers(a, b, slack) && covers(b, a, slack);
}

std::string_view rawValue(OpenAt place) {
    return rowOf(openAtWords, place);
}

OpenAt openAt(KnownPlaces known) {
    if (known.placedThisSend)
        return OpenAt::thisSend;
    if (known.lastPlaced)
        return OpenAt::last;
    return known.proToolsWindow ? OpenAt::overProTools : OpenAt::centered;
}

namespace WindowRule {
namespace {

bool wantsNoVideo(const Situation& situation) {
    return situation.userHidBoth || situation.noVideoByChoice;
}

/// Pro Tools' window may stay open where nobody sees it.
bool theirsIsHidden(const Situation& situation) {
    return situation.placement == VideoPlacement::front && situation.oursCoversIt;
}

} // namespace

ProTools proTools(const Situation& situation) {
    if (wantsNoVideo(situation))
        return ProTools::closed;
    // Ours and theirs may both be open only while ours is in front and covers theirs.
    return !situation.oursShown || theirsIsHidden(situation) ? ProTools::open : ProTools::closed;
}

Seen check(const Situation& situation, bool proToolsVisible) {
    if (wantsNoVideo(situation))
        return Seen::ok;
    if (situation.oursShown)
        return proToolsVisible && !theirsIsHidden(situation) ? Seen::two : Seen::ok;
    return proToolsVisible ? Seen::ok : Seen::none;
}

// The order of the tests matters. A window reopened after we closed it is left alone even where it
// sticks out from under ours. Past the first three tests, a picture the user placed keeps its
// place and theirs closes; otherwise ours moves over theirs.
Repair repairTwo(const TwoWindows& windows) {
    if (windows.placement == VideoPlacement::behind)
        return Leave{"video behind: Pro Tools' window was opened outside Quillmar"};
    if (windows.closedByUs)
        return Leave{"Pro Tools' window was reopened outside Quillmar"};
    if (covers(windows.ours, windows.theirs, coverSlack))
        return Leave{"Pro Tools' window is under the picture"};
    if (windows.placedByUser)
        return CloseTheirs{windows.theirs};
    return OursOver{windows.theirs};
}

} // namespace WindowRule

ComeBack comeBack(const BottomLeftRect& ours, const std::optional<BottomLeftRect>& theirsNow, bool placedByUser) {
    if (!theirsNow || covers(ours, *theirsNow, coverSlack))
        return Stay{};
    if (placedByUser)
        return CloseTheirs{*theirsNow};
    return OursOver{*theirsNow};
}

std::optional<BottomLeftRect> proToolsPlace(const std::optional<BottomLeftRect>& placedOver,
                                            const std::optional<BottomLeftRect>& closedAt) {
    // The frame it had when closed takes precedence over the one our picture was placed over.
    return closedAt ? closedAt : placedOver;
}

} // namespace qm::PictureGeometry
