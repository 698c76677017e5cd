#pragma once

#include "QMCore/follow/EditorSample.h"
#include "QMCore/follow/FollowStats.h"
#include "QMCore/follow/FollowTuning.h"
#include "QMCore/follow/PlayerCommand.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// Keeps a player on the editor's playhead: each reading of the two is answered with the commands that bring the
/// player back in line. One seek is in flight at a time, and the newest request waits behind it. `now` is the uptime.
class FollowController {
public:
    /// Whether the editor is taken to be stopped or playing.
    enum class Mode { hold, play };

    FollowTuning tuning;
    /// Absent means no upper bound.
    std::optional<double> movieLength;

    explicit FollowController(const FollowTuning& tuning = {});

    /// One step; the sample is absent when the editor couldn't be read.
    PlayerCommands update(double now, const std::optional<EditorSample>& sample, PlayerSnapshot player);
    /// The seek in flight has completed. Ignored when there is none.
    PlayerCommands seekFinished(double now);
    /// Forgets the follow, keeping the statistics and what was learned about seek times.
    void reset();
    void resetStats() { stats_ = {}; }

    Mode mode() const { return mode_; }
    const std::optional<std::string>& tab() const { return tab_; }
    bool seeking() const { return seeking_; }
    const FollowStats& stats() const { return stats_; }
    /// The editor's time lies outside the movie, and the picture is black.
    bool outsidePicture() const { return outsidePicture_; }
    /// The last accepted clock, -1 when the tab has had none, and the uptime of its reading.
    double lastClock() const { return lastClock_; }
    double lastClockWall() const { return lastClockWall_; }
    /// Movie time less editor time.
    double offset() const { return offset_; }
    bool isMapped() const { return lastClock_ >= 0; }
    /// Positive when the picture is ahead.
    double smoothedDrift() const { return emaDrift; }
    /// How far ahead of the editor a seek that starts playback aims.
    double lead() const;
    double editorTime(double now) const;
    std::optional<double> movieTarget(double now) const;

private:
    struct JumpCandidate {
        double clock = 0;
        double wall = 0;
    };

    PlayerCommands loseMapping(const std::string& tab);
    PlayerCommands holdOutsidePicture(double now, double clock, bool scrub);
    PlayerCommands enterPicture(double now, double clock, bool scrub);
    void noteClock(double now, double clock, bool scrub);
    PlayerCommands followDrag(double now, double clock);
    PlayerCommands followStopped(double now, double clock);
    PlayerCommands followClock(double now, const EditorSample& sample);
    PlayerCommands followMotion(double now, double clock);
    PlayerCommands jumpWhilePlaying(double now);
    PlayerCommands driftControl(double now, double off, PlayerSnapshot player);
    PlayerCommands nudgeRate(double now);
    PlayerCommands pauseAndSeek(SeekReason reason, double now);
    PlayerCommands seek(bool play, SeekReason reason, double now);

    void accept(double now, double clock);
    bool stoodStill(double now) const;
    bool isForwardStep(double clock) const;
    bool keepsPace(double now, double clock) const;
    bool confirmsJump(double now, double clock) const;

    static constexpr double never = -std::numeric_limits<double>::infinity();

    Mode mode_ = Mode::hold;
    std::optional<std::string> tab_;
    FollowStats stats_;
    bool outsidePicture_ = false;
    double lastClock_ = -1;
    double lastClockWall_ = 0;
    double offset_ = 0;
    std::optional<JumpCandidate> jumpCandidate;

    bool seeking_ = false;
    bool inflightPlay = false;
    /// The play flag of the seek that waits behind the one in flight.
    std::optional<bool> pendingPlay;
    double seekStartedAt = 0;
    double seekEMA;
    double lastSeekDone = never;

    /// The rate the player is taken to run at.
    float curRate = 0;
    double lastRateSet = never;
    double emaDrift = 0;
};

/// "hold" or "play".
std::string_view rawValue(FollowController::Mode mode);

} // namespace qm
