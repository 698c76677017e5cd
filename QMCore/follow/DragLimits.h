#pragma once

#include "QMCore/support/Geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

/// What the two drag predictors take for a move, and for no change.
namespace qm::DragLimits {

/// Whether both places are known and lie at least this many points apart, in x or in y.
inline bool moved(std::optional<TopLeftPoint> press, std::optional<TopLeftPoint> pointer, double points) {
    return press && pointer && std::max(std::abs(pointer->x - press->x), std::abs(pointer->y - press->y)) >= points;
}

/// Editors show milliseconds, so less than half of one is no difference.
inline bool sameTime(std::optional<double> a, std::optional<double> b) {
    return a && b ? std::abs(*a - *b) < 0.0005 : !a && !b;
}

} // namespace qm::DragLimits
