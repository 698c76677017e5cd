#pragma once

namespace qm {

/// The follow controller's thresholds. Times are seconds.
struct FollowTuning {
    /// A smoothed drift of at most half of this leaves the rate at 1.
    double frameSeconds = 1001.0 / 24000;
    /// Playback moves the clock forward by less than this from one reading to the next...
    double jumpMax = 0.5;
    /// ...and by about the time that passed.
    double motionTolerance = 0.12;
    /// A clock unchanged for longer than this has stopped.
    double stillHold = 0.2;
    /// A smoothed drift beyond this forces a seek.
    double hardResync = 0.5;

    double rateNudgeMax = 0.06;
    /// Rate correction per second of smoothed drift.
    double rateGain = 0.8;
    /// The least time between two rate decisions.
    double rateInterval = 0.25;
    /// A rate this close to the present one isn't sent.
    float rateDeadband = 0.004F;
    /// The newest drift's weight in the average.
    double driftWeight = 0.2;
    /// Drift stays out of the statistics for this long after a seek.
    double settleAfterSeek = 0.4;

    /// Where the average of seek times starts, and the newest one's weight in it.
    double seekEstimate = 0.12;
    double seekWeight = 0.4;
    /// A seek that starts playback aims ahead by that average plus leadExtra, kept within the two bounds.
    double leadExtra = 0.04;
    double leadMin = 0.06;
    double leadMax = 0.6;

    /// A jump during play counts only when a later reading within the window confirms it.
    bool confirmJumpsWhilePlaying = false;
    double jumpConfirmWindow = 0.5;
    /// A jump during play pauses the picture instead of playing on from the new place.
    bool holdOnJumpWhilePlaying = false;
};

} // namespace qm
