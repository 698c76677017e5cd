#pragma once

#include "QMCore/follow/Histogram.h"
#include "QMCore/video/ProToolsVideo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

/// What one drive sent to Pro Tools.
struct ProToolsVideoStats {
    std::int64_t sent = 0;
    std::int64_t failed = 0;
    /// How long the successful sends took.
    Histogram answers{1, 250};
    /// Each different text once, in the order first seen.
    std::vector<std::string> errors;

    // The rest is Method 3's.
    /// Second sends of pairs.
    std::int64_t seconds = 0;
    /// Times that fast scrub turned a play to one locate per frame.
    std::int64_t tips = 0;
    /// Stops for fast scrub inside a play, and the seconds of all stops.
    std::int64_t stops = 0;
    double stopped = 0;
    /// Commands that the video engine dropped.
    std::int64_t dropped = 0;
    /// Plays that went on one locate per frame after their stop.
    std::int64_t plain = 0;
    std::array<std::int64_t, ProToolsVideo::Twice::paces.size()> pairsAt{};
    std::int64_t stepsDown = 0;
    std::int64_t stepsUp = 0;
    /// Times that the top pace was left near the clip's end.
    std::int64_t handleSlows = 0;
    /// How long after their moment the commands left.
    Histogram late{1, 100};
};

} // namespace qm
