#pragma once

#include "QMCore/model/SettingsChoices.h"
#include "QMCore/support/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// Every geometric decision about the picture window, and about living beside Pro Tools' own video window. `inset` is
/// the width of the border around the picture, and `aspect` the movie's width over its height.
namespace qm::PictureGeometry {

inline constexpr double minWidth = 240;
/// The resize band along each edge.
inline constexpr double band = 10;
/// The corner zones, and the grip square at the bottom right.
inline constexpr double grip = 22;

enum class Edge { left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

enum class Size { half, normal, doubled, fillScreen };
std::string_view rawValue(Size size);
std::optional<Size> parseSize(std::string_view text);

/// The edge that the pointer grabs at a point of the view.
std::optional<Edge> edge(BottomLeftPoint point, qm::Size view);
double height(double width, double aspect, double inset);
double width(double height, double aspect, double inset);
/// The frame after one edge was dragged: the picture keeps its shape, and the opposite side stays put.
BottomLeftRect resized(const BottomLeftRect& frame, Edge edge, BottomLeftPoint drag, double aspect, double inset);
BottomLeftRect sized(Size size, const BottomLeftRect& current, qm::Size movie, const BottomLeftRect& screen,
                     double inset);

/// Moved into the bounds along each axis on which it fits.
BottomLeftRect clamp(const BottomLeftRect& frame, const BottomLeftRect& bounds);
/// Unchanged while enough of it shows to be grabbed; else moved onto the nearest screen.
BottomLeftRect keepReachable(const BottomLeftRect& frame, const std::vector<BottomLeftRect>& screens);
bool mostlyOnScreen(const BottomLeftRect& frame, const std::vector<BottomLeftRect>& screens);
/// Whether `a`, grown by the slack on every side, contains `b`.
bool covers(const BottomLeftRect& a, const BottomLeftRect& b, double slack);
bool same(const BottomLeftRect& a, const BottomLeftRect& b, double slack);

enum class OpenAt { thisSend, last, overProTools, centered };
/// The log's words.
std::string_view rawValue(OpenAt place);

struct KnownPlaces {
    bool placedThisSend = false;
    bool lastPlaced = false;
    bool proToolsWindow = false;
};
OpenAt openAt(KnownPlaces known);

/// Close Pro Tools' window, which has this frame.
struct CloseTheirs {
    BottomLeftRect frame;

    bool operator==(const CloseTheirs&) const = default;
};
/// Move our picture over Pro Tools' window, which has this frame.
struct OursOver {
    BottomLeftRect frame;

    bool operator==(const OursOver&) const = default;
};
struct Leave {
    std::string why;

    bool operator==(const Leave&) const = default;
};
struct Stay {
    bool operator==(const Stay&) const = default;
};

/// The user should see exactly one of the two video windows.
namespace WindowRule {

enum class ProTools { open, closed };
enum class Seen { ok, none, two };
using Repair = std::variant<OursOver, CloseTheirs, Leave>;

struct Situation {
    bool oursShown = false;
    bool userHidBoth = false;
    VideoPlacement placement = {};
    bool oursCoversIt = false;
    bool noVideoByChoice = false;
};

struct TwoWindows {
    BottomLeftRect ours;
    BottomLeftRect theirs;
    VideoPlacement placement = {};
    /// We had closed Pro Tools' window, and it is open again.
    bool closedByUs = false;
    bool placedByUser = false;
};

/// What Pro Tools' window should be.
ProTools proTools(const Situation& situation);
Seen check(const Situation& situation, bool proToolsVisible);
Repair repairTwo(const TwoWindows& windows);

} // namespace WindowRule

using ComeBack = std::variant<OursOver, CloseTheirs, Stay>;
/// What to do when the picture returns while Pro Tools' window may have moved out from under it.
ComeBack comeBack(const BottomLeftRect& ours, const std::optional<BottomLeftRect>& theirsNow, bool placedByUser);
/// Where Pro Tools' window was last known to be.
std::optional<BottomLeftRect> proToolsPlace(const std::optional<BottomLeftRect>& placedOver,
                                            const std::optional<BottomLeftRect>& closedAt);

} // namespace qm::PictureGeometry
