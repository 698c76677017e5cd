#pragma once

#include "QMCore/support/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// Watches an editor's time selection and, while the user drags one of its edges, reports that edge's time.
class SelectionDrag {
public:
    enum class Edge { start, end };

    /// One poll of the pointer and the editor. Times are seconds in the tab.
    struct Poll {
        bool held = false;
        std::optional<TopLeftPoint> pointer = std::nullopt;
        std::string tab = {};
        double clock = 0;
        std::optional<double> selStart = std::nullopt;
        std::optional<double> selEnd = std::nullopt;
    };

    /// The time to follow: the dragged edge's with `scrub` set, else the clock.
    struct Prediction {
        double time = 0;
        bool scrub = false;

        bool operator==(const Prediction&) const = default;
    };

    /// Points the pointer must travel before a press becomes a drag.
    static constexpr double minMove = 3;

    Prediction update(const Poll& poll);

    std::optional<Edge> edge() const { return edge_; }
    bool dragging() const { return dragging_; }

private:
    struct Reading {
        std::string tab;
        double clock = 0;
        std::optional<double> start;
        std::optional<double> end;
    };

    std::optional<double> draggedTime(const Poll& poll);

    std::optional<Edge> edge_;
    bool dragging_ = false;
    bool held = false;
    std::optional<TopLeftPoint> press;
    std::optional<Reading> last;
};

/// "start" or "end".
std::string_view rawValue(SelectionDrag::Edge edge);

} // namespace qm
