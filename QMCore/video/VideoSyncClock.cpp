/*
 * Converts between uptimes and positions by a straight line through one anchor, with a slope of
 * four quarters per frame times the speed.
 */
#include "QMCore/video/VideoSyncClock.h"

#include "QMCore/support/Numbers.h"

#include <cmath>

namespace qm {
namespace {

// Counted in frames or in quarters, wherever it is used. A position of 49.9999999 is therefore
// frame 50, while 49.99 stays on frame 49.
constexpr double hair = 0.000001;

} // namespace

std::int64_t wholeFrame(double frames) {
    return saturatingInt(std::floor(frames + hair));
}

std::int64_t frameAtSeconds(double seconds, FrameRate rate) {
    return wholeFrame(seconds / rate.frameSeconds());
}

VideoSyncClock VideoSyncClock::startingAt(FrameRate rate, double seconds, double now) {
    return {.rate = rate, .quarter0 = atLeast(seconds, 0) / rate.frameSeconds() * 4, .wall0 = now};
}

double VideoSyncClock::quarters(double at) const {
    return (at - wall0) * quartersPerSecond() + quarter0;
}

double VideoSyncClock::seconds(double at) const {
    return quarters(at) * 0.25 * rate.frameSeconds();
}

double VideoSyncClock::timeOfQuarter(std::int64_t quarter) const {
    return (static_cast<double>(quarter) - quarter0) / quartersPerSecond() + wall0;
}

std::int64_t VideoSyncClock::startFrame() const {
    return wholeFrame(quarter0 * 0.25);
}

std::int64_t VideoSyncClock::firstQuarter() const {
    return saturatingInt(std::ceil(quarter0 - hair));
}

void VideoSyncClock::setSpeed(double newSpeed, double now) {
    // The position has to be taken first, with the old anchor and speed. With wall0 moved earlier,
    // the elapsed time would be zero and the clock would fall back to its last anchor.
    quarter0 = quarters(now);
    wall0 = now;
    speed = newSpeed;
}

double VideoSyncClock::quartersPerSecond() const {
    return 4 / rate.frameSeconds() * speed;
}

} // namespace qm
