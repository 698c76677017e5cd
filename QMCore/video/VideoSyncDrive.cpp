/*
 * Turns the follow controller's commands into actions for a player that can't be asked where it
 * is. The drive plays that player's part itself: a parked position, or a running clock while it
 * plays, is what the controller gets as the player's state. update() feeds it samples and carries
 * out its answers, and callers send the returned actions in order. A clock is present exactly
 * while the player runs.
 */
#include "QMCore/video/VideoSyncDrive.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Variant.h"
#include "QMCore/video/MIDITimecode.h"

#include <fmt/core.h>

#include <cmath>

namespace qm {
namespace {

/// An outside player is there at once, so seeks don't aim ahead; and it takes only gentle changes of speed.
FollowTuning outsidePlayerTuning(FrameRate rate, bool confirmJumpsWhilePlaying) {
    return {.frameSeconds = rate.frameSeconds(),
            .rateNudgeMax = 0.03,
            .seekEstimate = 0,
            .leadExtra = 0,
            .leadMin = 0,
            .confirmJumpsWhilePlaying = confirmJumpsWhilePlaying,
            .holdOnJumpWhilePlaying = true};
}

/// Beyond this no timeline reaches, and the senders' counts of frames and microseconds stay far from overflowing.
bool isOnTimeline(const EditorSample& sample) {
    constexpr double farthest = 1e9;
    // A NaN fails these comparisons too, so such a sample counts as off the timeline.
    return std::abs(sample.clock) < farthest && std::abs(sample.movieOffset.value_or(0)) < farthest;
}

bool isSeek(const PlayerCommand& command) {
    return std::holds_alternative<SeekCommand>(command);
}

} // namespace

std::optional<VideoSyncDrive> VideoSyncDrive::fromRate(FrameRate rate, Options options) {
    if (!options.anyRate && !MIDITimecode::type(rate))
        return std::nullopt;
    return VideoSyncDrive(rate, outsidePlayerTuning(rate, options.confirmJumpsWhilePlaying));
}

VideoSyncDrive::Actions VideoSyncDrive::update(double now, const std::optional<EditorSample>& sample) {
    constexpr int mostBatches = 4;
    Actions actions;
    // A sample off the timeline is passed on as no sample at all.
    auto commands = controller_.update(now, sample && isOnTimeline(*sample) ? sample : std::nullopt, player(now));
    // A seek is finished as soon as it is carried out, so the controller is told at once and may
    // answer with more commands, even another seek. The limit keeps a chain of seeks from holding
    // up this call.
    for (int batch = 0; batch < mostBatches; ++batch) {
        for (const PlayerCommand& command : commands)
            carryOut(command, now, actions);
        if (!firstWhere(commands, isSeek))
            break;
        commands = controller_.seekFinished(now);
    }
    return actions;
}

VideoSyncDrive::Actions VideoSyncDrive::repark(double now) {
    const auto target = controller_.movieTarget(now);
    if (isRunning() || !target)
        return {};
    // Sent even if the frame equals the last one, unlike the locate after a seek.
    return {locate(frameAtSeconds(*target, rate_))};
}

VideoSyncDrive::Actions VideoSyncDrive::reset() {
    controller_.reset();
    // Forgotten so that the next seek sends its locate even to the same frame.
    lastLocate.reset();
    Actions actions;
    park(actions);
    return actions;
}

PlayerSnapshot VideoSyncDrive::player(double now) const {
    if (!clock_)
        return {.time = position};
    return {.time = clock_->seconds(now), .rate = static_cast<float>(clock_->speed)};
}

void VideoSyncDrive::carryOut(const PlayerCommand& command, double now, Actions& actions) {
    match(
        command,
        [&](const SeekCommand& seek) {
            // Kept even when no locate goes out, because a play command starts its clock from
            // here.
            position = seek.to;
            park(actions);
            // A seek that will play on sends no locate, as the run carries its own starting
            // position. Small seeks within one frame send nothing either.
            if (const std::int64_t frame = frameAtSeconds(seek.to, rate_); !seek.thenPlay && frame != lastLocate)
                actions.emplace_back(locate(frame));
        },
        [&](SetRateCommand change) {
            // Without a clock nothing is running whose speed could change.
            if (!clock_)
                return;
            clock_->setSpeed(change.rate, now);
            actions.emplace_back(Retime{*clock_});
        },
        [&](PlayCommand) {
            clock_ = VideoSyncClock::startingAt(rate_, position, now);
            // Playing moves the player off the located frame, so a later seek back to that frame
            // must be sent again.
            lastLocate.reset();
            ++runs_;
            actions.emplace_back(Run{*clock_});
        },
        [&](PauseCommand) { park(actions); }, [](BlankCommand) {});
}

void VideoSyncDrive::park(Actions& actions) {
    // The stop goes out only if something ran, so parking twice adds nothing the second time.
    if (clock_)
        actions.emplace_back(Stop{});
    clock_.reset();
}

// Both kinds of locate pass through here, which keeps the count and the last frame in step with
// what is sent.
VideoSyncDrive::Locate VideoSyncDrive::locate(std::int64_t frame) {
    lastLocate = frame;
    ++locates_;
    return {frame};
}

std::string traceWords(const VideoSyncDrive::Actions& actions) {
    const auto words = [](const VideoSyncDrive::Action& action) {
        return match(
            action, [](VideoSyncDrive::Locate locate) { return fmt::format("locate frame {}", locate.frame); },
            [](const VideoSyncDrive::Run& run) {
                return fmt::format("timecode from frame {}", run.clock.startFrame());
            },
            [](const VideoSyncDrive::Retime& retime) { return fmt::format("speed {:.3f}", retime.clock.speed); },
            [](VideoSyncDrive::Stop) { return std::string("timecode stops"); });
    };
    return join(mapped(actions, words), ", ");
}

} // namespace qm
