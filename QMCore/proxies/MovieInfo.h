#pragma once

#include "QMCore/support/Geometry.h"

#include <optional>
#include <string>

namespace qm {

/// What a movie file says of itself.
struct MovieInfo {
    double seconds = 0;
    /// Of the first frame, with ";" before the frames when it counts drop-frame.
    std::optional<std::string> timecode = std::nullopt;
    /// The picture as it is shown.
    std::optional<Size> size = std::nullopt;

    bool operator==(const MovieInfo&) const = default;
};

} // namespace qm
