#include "QMHost/Player.h"

#include <algorithm>
#include <cmath>

namespace qm::host {

PixelSize fitted(Size shape, PixelSize bounds) {
    if (bounds.isEmpty() || !(shape.width > 0 && shape.height > 0))
        return {};
    const double scale = std::min(bounds.width / shape.width, bounds.height / shape.height);
    // A window made to the movie's shape is off by its rounding, which shouldn't leave a black line along one side.
    const auto side = [](double length, int bound) {
        return bound - length < 1.5 ? bound : std::max(1, static_cast<int>(std::lround(length)));
    };
    return {side(shape.width * scale, bounds.width), side(shape.height * scale, bounds.height)};
}

} // namespace qm::host
