/*
 * Turns locates, plays and stops into the next position to send, or the time to wait for it.
 * apply() sets the clock or the parked frame; due() is then asked again and again, and uses up the
 * position that it gives. A failure given to noteAnswer() holds the clock's positions back for a
 * second, but not a parked locate.
 */
#include "QMPlatform/video/ProToolsVideoPacer.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Variant.h"

namespace qm {

using ProToolsVideo::Strategy;

ProToolsVideoPacer::ProToolsVideoPacer(FrameRate rate, Strategy strategy, const host::Clock& time)
    : rate(rate), strategy(strategy), time(time) {}

void ProToolsVideoPacer::apply(const VideoSyncDrive::Action& action) {
    match(
        action, [&](VideoSyncDrive::Locate locate) { parked = locate.frame; },
        [&](const VideoSyncDrive::Run& started) { run(started.clock); },
        [&](const VideoSyncDrive::Retime& retime) {
            // Without a running clock a retime is passed over, so that it can't start a play.
            if (clock)
                clock = retime.clock;
        },
        [&](VideoSyncDrive::Stop) { stop(); });
}

void ProToolsVideoPacer::dropAll() {
    clock.reset();
    parked.reset();
    second.reset();
}

void ProToolsVideoPacer::useLog(AvidVideoEngineLog log) {
    // Keeps the reader that has been following this file: the new one begins at the end, with
    // empty tallies.
    if (engineLog && engineLog->url() == log.url())
        return;
    engineLog = std::move(log);
    judgedOn.reset();
    lookFor.reset();
    pace.passOver(*engineLog);
}

ProToolsVideoPacer::Due ProToolsVideoPacer::due() {
    const double now = time.uptime();
    // May end the plain play, so the flag is read again below.
    if (plain)
        reviewPlain(now);
    return strategy == Strategy::twice && !plain ? dueInPairs(now) : dueSingly(now);
}

void ProToolsVideoPacer::noteAnswer(const Result<>& answer, double seconds) {
    constexpr double pauseAfterFailure = 1;
    constexpr std::size_t mostErrors = 20;
    if (answer) {
        ++st.sent;
        st.answers.add(seconds * 1000);
        return;
    }
    ++st.failed;
    pausedUntil = time.uptime() + pauseAfterFailure;
    if (st.errors.size() < mostErrors && !holds(st.errors, answer.error().description))
        st.errors.push_back(answer.error().description);
}

void ProToolsVideoPacer::run(const VideoSyncClock& started) {
    clock = started;
    nextTick = time.uptime();
    nextFrame = frame(nextTick, ProToolsVideo::lead);
    checkLog = true;
    // The last play ended with fast scrub on, so this one begins with the stop, which doesn't
    // count as one inside a play.
    if (plain) {
        plain = false;
        settle = true;
        inside = false;
    }
    tried = false;
    pace.startPlay(wall());
}

void ProToolsVideoPacer::stop() {
    clock.reset();
    // A stop for fast scrub that is cut short is made up for at the start of the next play.
    if (holding) {
        holding.reset();
        inside = false;
        // Set although nothing plays now: run() finds it and asks for the stop again.
        plain = true;
    }
}

std::int64_t ProToolsVideoPacer::frame(double at, double lead) const {
    return frameAtSeconds(clock->seconds(at + lead), rate);
}

double ProToolsVideoPacer::wall() const {
    return AvidVideoEngineLog::secondsOfDay(time);
}

ProToolsVideoPacer::Due ProToolsVideoPacer::dueSingly(double now) {
    if (parked) {
        second.reset();
        return issueSingly(*std::exchange(parked, std::nullopt), now);
    }
    if (!clock)
        return {};
    if (pausedUntil > now)
        return {.wait = pausedUntil - now};
    return strategy == Strategy::engineTick ? dueByTick(now) : dueByFrame(now);
}

ProToolsVideoPacer::Due ProToolsVideoPacer::dueByTick(double now) {
    if (nextTick > now)
        return {.wait = nextTick - now};
    // A slightly late tick keeps to the grid, and a very late one starts it afresh without a
    // burst. With a tick of 40 ms, one that is 10 ms late is followed 30 ms from now, and one that
    // is 100 ms late 20 ms from now.
    nextTick = std::max(nextTick + ProToolsVideo::engineTick, now + ProToolsVideo::engineTick / 2);
    return {.us = ProToolsVideo::microseconds(clock->seconds(now + ProToolsVideo::lead))};
}

ProToolsVideoPacer::Due ProToolsVideoPacer::dueByFrame(double now) {
    // The clock counts in quarter frames, so frame 100 begins at quarter 400.
    const double moment = clock->timeOfQuarter(saturatingMultiply(nextFrame, 4)) - ProToolsVideo::lead;
    if (moment > now)
        return {.wait = moment - now};
    // Frames that were missed are skipped.
    const std::int64_t shown = std::max(nextFrame, frame(now, ProToolsVideo::lead));
    // If frame 100 was next but 103 is due by now, 103 goes out and 104 is next.
    nextFrame = saturatingAdd(shown, 1);
    return issueSingly(shown, now);
}

ProToolsVideoPacer::Due ProToolsVideoPacer::issueSingly(std::int64_t shown, double now) {
    // reviewPlain() measures the silence from this.
    if (plain)
        lastIssue = now;
    return {.us = ProToolsVideo::microseconds(shown, rate)};
}

} // namespace qm
