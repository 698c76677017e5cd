#pragma once

#include "QMCore/follow/Histogram.h"

#include <cstdint>

namespace qm {

/// What one follow did.
struct FollowStats {
    std::int64_t plays = 0;
    std::int64_t seeks = 0;
    std::int64_t hardResyncs = 0;
    std::int64_t rateNudges = 0;
    /// Times the editor's time left the movie.
    std::int64_t outsidePicture = 0;
    /// Jumps during play that a later reading showed to be misreads.
    std::int64_t misreadsSkipped = 0;
    /// Between player and editor while both play.
    Histogram drift{2, 100};
    Histogram seekTime{2, 100};

    bool operator==(const FollowStats&) const = default;
};

} // namespace qm
