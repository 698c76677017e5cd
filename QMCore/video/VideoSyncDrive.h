#pragma once

#include "QMCore/follow/FollowController.h"
#include "QMCore/model/FrameRate.h"
#include "QMCore/video/VideoSyncClock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qm {

/// Turns readings of the editor into what an outside player, Video Sync or Pro Tools' video, should do. A sample's
/// offset must lead to the player's timeline, on which zero is 00:00:00:00. `now` is the uptime.
class VideoSyncDrive {
public:
    /// Stand still on this frame.
    struct Locate {
        std::int64_t frame = 0;
        bool operator==(const Locate&) const = default;
    };
    struct Run {
        VideoSyncClock clock;
        bool operator==(const Run&) const = default;
    };
    /// Keep running, at another speed.
    struct Retime {
        VideoSyncClock clock;
        bool operator==(const Retime&) const = default;
    };
    struct Stop {
        bool operator==(const Stop&) const = default;
    };
    using Action = std::variant<Locate, Run, Retime, Stop>;
    /// Carried out in order.
    using Actions = std::vector<Action>;

    struct Options {
        bool confirmJumpsWhilePlaying = false;
        bool anyRate = false;
    };

    /// Absent for a rate that MIDI timecode can't carry, unless any will do.
    static std::optional<VideoSyncDrive> fromRate(FrameRate rate, Options options);

    /// One step; the sample is absent when the editor couldn't be read.
    Actions update(double now, const std::optional<EditorSample>& sample);
    /// While parked, locates to the editor's frame again, since the player may have been moved meanwhile.
    Actions repark(double now);
    /// Forgets the follow and stops a running clock. The counts stay.
    Actions reset();

    FrameRate rate() const { return rate_; }
    const FollowController& controller() const { return controller_; }
    const std::optional<VideoSyncClock>& clock() const { return clock_; }
    bool isRunning() const { return clock_.has_value(); }
    std::int64_t locates() const { return locates_; }
    std::int64_t runs() const { return runs_; }

private:
    VideoSyncDrive(FrameRate rate, const FollowTuning& tuning) : rate_(rate), controller_(tuning) {}

    PlayerSnapshot player(double now) const;
    void carryOut(const PlayerCommand& command, double now, Actions& actions);
    void park(Actions& actions);
    Locate locate(std::int64_t frame);

    FrameRate rate_;
    FollowController controller_;
    std::optional<VideoSyncClock> clock_;
    std::int64_t locates_ = 0;
    std::int64_t runs_ = 0;
    /// The last seek's target.
    double position = 0;
    std::optional<std::int64_t> lastLocate;
};

/// For the reads trace: "timecode stops, locate frame 90000".
std::string traceWords(const VideoSyncDrive::Actions& actions);

} // namespace qm
