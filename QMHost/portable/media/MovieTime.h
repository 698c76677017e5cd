#pragma once

#include "QMCore/support/Numbers.h"

#include <cstdint>

namespace qm::host {

/// The player counts movie time in 48000ths of a second. Frames' starts are rounded to these just as the times asked
/// for are, so a time on a boundary that falls between two ticks, as at 29.97, still finds the frame that starts there.
using Ticks = std::int64_t;
inline constexpr int ticksPerSecond = 48000;

inline Ticks toTicks(double seconds) {
    constexpr double longestMovie = 1e9;
    return roundedInt(clamped(seconds, 0, longestMovie) * ticksPerSecond);
}

inline double ticksToSeconds(Ticks ticks) {
    return static_cast<double>(ticks) / ticksPerSecond;
}

/// From `start` up to, but not including, `end`.
struct TickSpan {
    Ticks start = 0;
    Ticks end = 0;

    bool holds(Ticks time) const { return time >= start && time < end; }
};

/// Whether a frame is needed now, or is made ahead of its time.
enum class Urgency { now, ahead };

} // namespace qm::host
