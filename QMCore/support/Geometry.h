#pragma once

#include <algorithm>
#include <optional>

// Screen geometry, in points. The two coordinate systems are two sets of types, and flipped() is the only way across.
namespace qm {

/// From the top left of the first screen, y downward: other applications' windows, Accessibility, Qt.
struct TopLeft {};
/// From the bottom left of the first screen, y upward: the frames of our own windows, stored and computed.
struct BottomLeft {};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

template <class Origin>
struct PointIn {
    double x = 0;
    double y = 0;

    bool operator==(const PointIn&) const = default;
};

template <class Origin>
struct RectIn {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double midX() const { return x + width / 2; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double midY() const { return y + height / 2; }
    double maxY() const { return y + height; }
    PointIn<Origin> origin() const { return {x, y}; }
    PointIn<Origin> center() const { return {midX(), midY()}; }
    Size size() const { return {width, height}; }
    double area() const { return width * height; }
    bool isEmpty() const { return !(width > 0 && height > 0); }

    /// Half-open: the minimum edges are inside, the maximum edges outside.
    bool contains(PointIn<Origin> point) const {
        return point.x >= x && point.x < maxX() && point.y >= y && point.y < maxY();
    }
    bool contains(const RectIn& other) const {
        return other.x >= x && other.maxX() <= maxX() && other.y >= y && other.maxY() <= maxY();
    }
    /// Absent when the two share no area.
    std::optional<RectIn> intersection(const RectIn& other) const {
        const double left = std::max(x, other.x);
        const double low = std::max(y, other.y);
        const RectIn shared{left, low, std::min(maxX(), other.maxX()) - left, std::min(maxY(), other.maxY()) - low};
        return shared.isEmpty() ? std::nullopt : std::optional(shared);
    }
    RectIn insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }

    bool operator==(const RectIn&) const = default;
};

using TopLeftPoint = PointIn<TopLeft>;
using TopLeftRect = RectIn<TopLeft>;
using BottomLeftPoint = PointIn<BottomLeft>;
using BottomLeftRect = RectIn<BottomLeft>;

inline BottomLeftRect flipped(const TopLeftRect& rect, double firstScreenHeight) {
    return {rect.x, firstScreenHeight - rect.maxY(), rect.width, rect.height};
}
inline TopLeftRect flipped(const BottomLeftRect& rect, double firstScreenHeight) {
    return {rect.x, firstScreenHeight - rect.maxY(), rect.width, rect.height};
}
inline BottomLeftPoint flipped(TopLeftPoint point, double firstScreenHeight) {
    return {point.x, firstScreenHeight - point.y};
}
inline TopLeftPoint flipped(BottomLeftPoint point, double firstScreenHeight) {
    return {point.x, firstScreenHeight - point.y};
}

} // namespace qm
