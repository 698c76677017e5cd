/*
 * Makes a movie player follow an editor's clock. `update` sorts each sample by mapping, picture
 * range, drag and playback, and answers with the commands for that case. `seek` aims from the last
 * accepted clock, so a new reading has to be accepted before seeking. One seek is under way at a
 * time: the caller reports its end through `seekFinished`, which starts a queued seek or playback,
 * and until then further seeks only wait. During playback the remaining drift is evened out by
 * small rate changes, or by a new seek if it is large.
 */
#include "QMCore/follow/FollowController.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qm {
namespace {

PlayerCommands operator+(PlayerCommands first, PlayerCommands then) {
    append(first, std::move(then));
    return first;
}

double blended(double average, double newest, double weight) {
    return weight * newest + (1 - weight) * average;
}

} // namespace

std::string_view rawValue(FollowController::Mode mode) {
    return mode == FollowController::Mode::play ? "play" : "hold";
}

FollowController::FollowController(const FollowTuning& tuning) : tuning(tuning), seekEMA(tuning.seekEstimate) {}

PlayerCommands FollowController::update(double now, const std::optional<EditorSample>& sample, PlayerSnapshot player) {
    if (!sample)
        return {};
    if (!sample->movieOffset)
        return loseMapping(sample->tab);
    if (tab_ != sample->tab) {
        tab_ = sample->tab;
        // Clocks of different tabs can't be compared. A negative clock means that there is none
        // yet, and `movieTarget` gives nothing until one is accepted.
        lastClock_ = -1;
        jumpCandidate.reset();
    }
    offset_ = *sample->movieOffset;

    const double movieTime = offset_ + sample->clock;
    // The start belongs to the picture and the end doesn't. An offset of -10 and a clock of 4 give
    // -6, which is before it.
    if (movieTime < 0 || (movieLength && movieTime >= *movieLength))
        return holdOutsidePicture(now, sample->clock, sample->scrub);
    if (outsidePicture_)
        return enterPicture(now, sample->clock, sample->scrub);
    if (sample->scrub)
        return followDrag(now, sample->clock);
    // Only a plain "no" leads here. An editor that doesn't tell goes on to `followClock`.
    if (sample->playing == false)
        return followStopped(now, sample->clock);

    PlayerCommands commands = followClock(now, *sample);
    // Comes last, so that a seek or pause just decided on keeps it from acting.
    append(commands, driftControl(now, offset_, player));
    return commands;
}

PlayerCommands FollowController::seekFinished(double now) {
    if (!seeking_)
        return {};
    const double took = atLeast(now - seekStartedAt, 0);
    seekEMA = blended(seekEMA, took, tuning.seekWeight);
    stats_.seekTime.add(took * 1000);
    seeking_ = false;
    lastSeekDone = now;

    const std::optional<bool> queuedPlay = std::exchange(pendingPlay, std::nullopt);
    if (outsidePicture_)
        return {};
    if (queuedPlay)
        return seek(*queuedPlay, SeekReason::queued, now);
    // The player starts only now that it has arrived, and only if the editor hasn't stopped in the
    // meantime.
    if (!inflightPlay || mode_ != Mode::play)
        return {};
    curRate = 1;
    emaDrift = 0;
    return {PlayCommand{}};
}

// The average seek time and the statistics stay. A seek under way is forgotten, and its
// `seekFinished` does nothing if no new seek has begun.
void FollowController::reset() {
    mode_ = Mode::hold;
    tab_.reset();
    seeking_ = false;
    pendingPlay.reset();
    lastClock_ = -1;
    curRate = 0;
    outsidePicture_ = false;
    emaDrift = 0;
    jumpCandidate.reset();
}

double FollowController::lead() const {
    // A playing seek aims ahead by the time it will probably take. An average of 0.2 and a
    // `leadExtra` of 0.05 make 0.25, if that lies within the limits.
    return std::max(tuning.leadMin, std::min(tuning.leadExtra + seekEMA, tuning.leadMax));
}

double FollowController::editorTime(double now) const {
    return lastClock_ + (mode_ == Mode::play ? now - lastClockWall_ : 0);
}

std::optional<double> FollowController::movieTarget(double now) const {
    if (lastClock_ < 0)
        return std::nullopt;
    return editorTime(now) + offset_;
}

PlayerCommands FollowController::loseMapping(const std::string& tab) {
    tab_ = tab;
    lastClock_ = -1;
    if (mode_ != Mode::play)
        return {};
    mode_ = Mode::hold;
    curRate = 0;
    return {PauseCommand{}};
}

PlayerCommands FollowController::holdOutsidePicture(double now, double clock, bool scrub) {
    noteClock(now, clock, scrub);
    curRate = 0;
    emaDrift = 0;
    // A seek queued for the picture would be out of place here. Only the first sample outside
    // pauses, blanks and seeks; later ones just note the clock.
    pendingPlay.reset();
    if (outsidePicture_)
        return {};
    outsidePicture_ = true;
    ++stats_.outsidePicture;
    return PlayerCommands{PauseCommand{}, BlankCommand{true}} + seek(false, SeekReason::jump, now);
}

PlayerCommands FollowController::enterPicture(double now, double clock, bool scrub) {
    outsidePicture_ = false;
    noteClock(now, clock, scrub);
    const bool play = mode_ == Mode::play;
    return PlayerCommands{BlankCommand{false}} + seek(play, play ? SeekReason::playStart : SeekReason::jump, now);
}

/// Keeps track of the mode while there is no picture to command.
void FollowController::noteClock(double now, double clock, bool scrub) {
    const bool changed = clock != lastClock_;
    if (scrub || (!changed && stoodStill(now))) {
        mode_ = Mode::hold;
    } else if (mode_ == Mode::hold && isForwardStep(clock) && keepsPace(now, clock)) {
        mode_ = Mode::play;
        ++stats_.plays;
    }
    // Accepted last, because the tests above compare the new clock with the previous one.
    if (changed)
        accept(now, clock);
}

PlayerCommands FollowController::followDrag(double now, double clock) {
    if (clock == lastClock_)
        return {};
    accept(now, clock);
    return pauseAndSeek(SeekReason::drag, now);
}

PlayerCommands FollowController::followStopped(double now, double clock) {
    // Leaving playback pauses and seeks even if the clock is unchanged, since the player may have
    // run past it. In hold, only a changed clock does.
    if (mode_ == Mode::play) {
        accept(now, clock);
        emaDrift = 0;
        return pauseAndSeek(SeekReason::stop, now);
    }
    if (clock == lastClock_)
        return {};
    accept(now, clock);
    return pauseAndSeek(SeekReason::jump, now);
}

/// The editor plays, or doesn't say: its clock's motion decides.
PlayerCommands FollowController::followClock(double now, const EditorSample& sample) {
    const double clock = sample.clock;
    // A repeated clock is no stop until it has lasted longer than `stillHold`.
    if (clock == lastClock_)
        return stoodStill(now) ? pauseAndSeek(SeekReason::stop, now) : PlayerCommands{};

    // The first step of playback follows a standstill of any length, so its pace tells nothing.
    const bool saysItStarted = sample.playing == true && mode_ == Mode::hold;
    if (isForwardStep(clock) && (saysItStarted || keepsPace(now, clock)))
        return followMotion(now, clock);

    // A single odd reading isn't accepted, so the next one is still measured against the old
    // clock. Playing at 10, a 50 followed 0.2 seconds after the 10 by 10.2 is skipped as a
    // misread; a 50 followed by a 50.1 shortly after is a jump.
    if (mode_ == Mode::play && tuning.confirmJumpsWhilePlaying && isMapped() && !confirmsJump(now, clock)) {
        jumpCandidate = JumpCandidate{clock, now};
        return {};
    }
    jumpCandidate.reset();
    accept(now, clock);
    return mode_ == Mode::play ? jumpWhilePlaying(now) : pauseAndSeek(SeekReason::jump, now);
}

PlayerCommands FollowController::followMotion(double now, double clock) {
    if (std::exchange(jumpCandidate, std::nullopt))
        ++stats_.misreadsSkipped;
    accept(now, clock);
    if (mode_ == Mode::play)
        return {};
    mode_ = Mode::play;
    ++stats_.plays;
    return seek(true, SeekReason::playStart, now);
}

PlayerCommands FollowController::jumpWhilePlaying(double now) {
    if (!tuning.holdOnJumpWhilePlaying)
        return seek(true, SeekReason::jumpWhilePlaying, now);
    emaDrift = 0;
    return pauseAndSeek(SeekReason::jumpWhilePlaying, now);
}

PlayerCommands FollowController::driftControl(double now, double off, PlayerSnapshot player) {
    if (mode_ != Mode::play || seeking_ || !(player.rate > 0) || !std::isfinite(player.time))
        return {};
    // Positive when the player is ahead. With clock 10 accepted 0.2 seconds ago and offset 5, the
    // editor is at 15.2, so a player at 15.25 has drifted by 0.05.
    const double drift = player.time - ((now - lastClockWall_) + (off + lastClock_));
    emaDrift = blended(emaDrift, drift, tuning.driftWeight);
    // Drift just after a seek goes into the average but not into the statistics.
    if (now - lastSeekDone > tuning.settleAfterSeek)
        stats_.drift.add(std::abs(drift) * 1000);

    if (std::abs(emaDrift) > tuning.hardResync) {
        ++stats_.hardResyncs;
        emaDrift = 0;
        return seek(true, SeekReason::hardResync, now);
    }
    return now - lastRateSet > tuning.rateInterval ? nudgeRate(now) : PlayerCommands{};
}

PlayerCommands FollowController::nudgeRate(double now) {
    const bool closeEnough = std::abs(emaDrift) <= tuning.frameSeconds * 0.5;
    // A player that is ahead is slowed: a drift of 0.1 with a gain of 0.5 gives a rate of 0.95, if
    // `rateNudgeMax` allows it. Within half a frame the rate returns to 1.
    const double correction = clamped(emaDrift * tuning.rateGain, -tuning.rateNudgeMax, tuning.rateNudgeMax);
    const float rate = closeEnough ? 1 : static_cast<float>(1 - correction);
    // Set even if no command follows, so the next check waits a full interval either way.
    lastRateSet = now;
    if (std::abs(rate - curRate) <= tuning.rateDeadband)
        return {};
    curRate = rate;
    ++stats_.rateNudges;
    return {SetRateCommand{rate}};
}

PlayerCommands FollowController::pauseAndSeek(SeekReason reason, double now) {
    mode_ = Mode::hold;
    curRate = 0;
    return PlayerCommands{PauseCommand{}} + seek(false, reason, now);
}

PlayerCommands FollowController::seek(bool play, SeekReason reason, double now) {
    if (seeking_) {
        // Only the wish to play is queued, and the latest one wins. The target is worked out when
        // the queued seek starts, from the clock known by then.
        pendingPlay = play;
        return {};
    }
    seeking_ = true;
    inflightPlay = play;
    ++stats_.seeks;
    seekStartedAt = now;

    const double parked = offset_ + lastClock_;
    // With offset 5, clock 10 accepted 0.1 seconds ago and a lead of 0.3, a playing seek goes to
    // 15.4 and a parked one to 15.
    const double target = atLeast(play ? (now - lastClockWall_) + parked + lead() : parked, 0);
    return {SeekCommand{movieLength ? std::min(*movieLength, target) : target, play, reason}};
}

void FollowController::accept(double now, double clock) {
    lastClock_ = clock;
    lastClockWall_ = now;
}

bool FollowController::stoodStill(double now) const {
    return mode_ == Mode::play && now - lastClockWall_ > tuning.stillHold;
}

bool FollowController::isForwardStep(double clock) const {
    const double step = clock - lastClock_;
    return isMapped() && step > 0 && step < tuning.jumpMax;
}

bool FollowController::keepsPace(double now, double clock) const {
    return std::abs((clock - lastClock_) - (now - lastClockWall_)) < tuning.motionTolerance;
}

bool FollowController::confirmsJump(double now, double clock) const {
    if (!jumpCandidate)
        return false;
    const double waited = now - jumpCandidate->wall;
    // The clock may have stood at the candidate or played on from it. For a candidate of 50, 0.2
    // seconds later and with a tolerance of 0.05, anything from 49.95 to 50.25 confirms it.
    return waited <= tuning.jumpConfirmWindow && clock >= jumpCandidate->clock - tuning.motionTolerance &&
           clock <= jumpCandidate->clock + waited + tuning.motionTolerance;
}

} // namespace qm
