#pragma once

#include "QMCore/model/FrameRate.h"

#include <cstdint>

namespace qm {

/// The frame that a position counted in frames lies on. One that rounding left a hair short of a frame is on it.
std::int64_t wholeFrame(double frames);
/// The same for a time.
std::int64_t frameAtSeconds(double seconds, FrameRate rate);

/// Both ends belong to it.
struct FrameRange {
    std::int64_t first = 0;
    std::int64_t last = 0;

    bool operator==(const FrameRange&) const = default;
};

/// The running clock of an outside player, counted in MIDI timecode quarter frames. Moments are uptimes.
struct VideoSyncClock {
    FrameRate rate;
    /// The anchor: a position, and the moment at which the clock shows it.
    double quarter0 = 0;
    double wall0 = 0;
    double speed = 1;

    /// Shows that time now, or zero for one before it.
    static VideoSyncClock startingAt(FrameRate rate, double seconds, double now);

    double quarters(double at) const;
    double seconds(double at) const;
    double timeOfQuarter(std::int64_t quarter) const;
    std::int64_t startFrame() const;
    /// The first whole quarter frame at or after the anchor.
    std::int64_t firstQuarter() const;
    /// Anchors anew, so that the position doesn't jump.
    void setSpeed(double newSpeed, double now);

    bool operator==(const VideoSyncClock&) const = default;

private:
    double quartersPerSecond() const;
};

} // namespace qm
