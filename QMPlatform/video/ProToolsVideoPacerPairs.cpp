// Method 3: each frame twice, and what to do when that brings on the video engine's fast scrub.

#include "QMCore/support/Numbers.h"
#include "QMPlatform/video/ProToolsVideoPacer.h"

#include <fmt/core.h>

namespace qm {

namespace Twice = ProToolsVideo::Twice;

// Ends a plain play in one of two ways: a silence of Twice::quiet brings the pairs back at once,
// and reaching stopAt asks for the play's one stop first. Otherwise it reads the log itself,
// because a plain play doesn't pass through stopForFastScrub().
void ProToolsVideoPacer::reviewPlain(double now) {
    if (now - lastIssue >= Twice::quiet) {
        plain = false;
    } else if (!tried && clock && now >= pausedUntil && now >= stopAt) {
        plain = false;
        settle = true;
        inside = true;
    } else if (engineLog) {
        engineLog->pump();
        st.dropped = engineLog->dropped().count;
    }
}

ProToolsVideoPacer::Due ProToolsVideoPacer::dueInPairs(double now) {
    if (const auto wait = stopForFastScrub(now); wait && *wait > 0)
        return {.wait = wait};
    // The look at the log just now may have turned this play plain.
    if (plain)
        return dueSingly(now);

    const bool playing = clock && now >= pausedUntil;
    // While the clock is stopped or paused, a parked locate or the second half of a pair still
    // goes out.
    if (playing)
        judgePace(now);
    else if (!second && !parked)
        return clock ? Due{.wait = pausedUntil - now} : Due{};

    if (twiceTick > now)
        return {.wait = twiceTick - now};
    return issueInPair(now, clock && engineLog ? pace.level() : Twice::topPace);
}

ProToolsVideoPacer::Due ProToolsVideoPacer::issueInPair(double now, std::size_t level) {
    // A pair is two sends, so 25 pairs a second put 0.02 s between sends.
    const double half = 0.5 / Twice::paces.at(level);
    const double gap = now - twiceTick;
    if (gap < half)
        st.late.add(gap * 1000);
    // With a half of 20 ms, a send that is 4 ms late keeps to the grid and the next follows in 16
    // ms; one that is 15 ms late starts the grid afresh, and the next follows in 20 ms.
    twiceTick = (gap > half / 2 ? now : twiceTick) + half;

    // Must come before lastIssue is overwritten, or no silence would ever show.
    if (now - lastIssue >= Twice::quiet) {
        chainStart = wall();
        pace.startChain(chainStart);
    }
    lastIssue = now;

    if (second) {
        ++st.seconds;
        return {.us = std::exchange(second, std::nullopt)};
    }
    if (!parked)
        ++st.pairsAt.at(level);
    // Kept as well as sent, so that the second send repeats this position even if the clock has
    // moved on.
    second = ProToolsVideo::microseconds(parked ? *parked : frame(now, Twice::lead), rate);
    parked.reset();
    return {.us = second};
}

/// While a stop is under way, the seconds that are left of it.
std::optional<double> ProToolsVideoPacer::stopForFastScrub(double now) {
    constexpr double staleAfter = 2;
    if (!engineLog)
        return std::nullopt;
    // After so long a silence, what was logged meanwhile says nothing about the sending that
    // starts now.
    if (now - lastIssue > staleAfter) {
        engineLog->skipToEnd();
        pace.passOver(*engineLog);
    } else {
        engineLog->pump();
    }
    st.dropped = engineLog->dropped().count;

    if (holding) {
        // Counted from the last command, not from when the stop was decided.
        if (const double end = lastIssue + Twice::quiet; now < end)
            return end - now;
        endStop(now);
    } else if (now - lastIssue >= Twice::quiet) {
        // The silence has done what a stop would.
        judgedOn = engineLog->on().last;
        lookFor.reset();
        settle = false;
        // The request is used up even if beginStop() finds nothing to stop for.
        inside = false;
    } else if (const auto wait = std::exchange(settle, false) ? beginStop(now) : std::nullopt) {
        return wait;
    } else if (clock) {
        watchFastScrub(now);
    }
    return std::nullopt;
}

std::optional<double> ProToolsVideoPacer::beginStop(double now) {
    // Without a readable stamp there is no coming on to compare a later going off with, so the
    // pairs go on without a stop.
    const auto on = engineLog->on().last;
    if (!on) {
        inside = false;
        return std::nullopt;
    }
    judgedOn = on;
    lookFor.reset();
    // A stop made up for at the start of a play uses up that play's one stop too.
    tried = true;
    holding = Hold{.began = lastIssue, .on = *on};
    return atLeast(lastIssue + Twice::quiet - now, 0);
}

void ProToolsVideoPacer::endStop(double now) {
    const double stopped = atLeast(lastIssue + Twice::quiet - holding->began, 0);
    // The log gets some time to show the going off before watchFastScrub() calls the stop a
    // failure.
    lookFor = LookFor{.at = now + Twice::lookForOff, .on = holding->on};
    holding.reset();
    st.stopped += stopped;
    if (std::exchange(inside, false)) {
        ++st.stops;
        notes.push_back(
            fmt::format("sending stopped {:.2f} s for fast scrub to go off, this play's one stop: then each "
                        "frame twice from the frame due, no faster than {:.0f} a second to its end",
                        stopped, Twice::paces.at(Twice::startPace)));
    } else {
        notes.push_back(fmt::format(
            "that play has ended: sending stopped {:.2f} s for fast scrub to go off, then each frame twice again",
            stopped));
    }
    pace.resumeAfterStop(*engineLog, wall());
}

void ProToolsVideoPacer::watchFastScrub(double now) {
    constexpr double stampSlack = 0.005;
    // Each coming on is judged once. It counts only if it belongs to the present run of sends:
    // stamped 3 ms before chainStart it still does, 10 ms before it doesn't.
    if (const auto on = engineLog->on().last; on && on != judgedOn) {
        judgedOn = on;
        if (AvidVideoEngineLog::later(*on, chainStart - stampSlack) && !wentOffAfter(*on)) {
            turnPlain(now, "came on again");
            return;
        }
    }
    // The time is tested first, so that lookFor is used up only once it has been reached.
    if (lookFor && now >= lookFor->at && !wentOffAfter(std::exchange(lookFor, std::nullopt)->on))
        turnPlain(now, "was still on");
}

bool ProToolsVideoPacer::wentOffAfter(double on) const {
    const auto off = engineLog->off().last;
    // With no going off logged at all, fast scrub counts as still on.
    return off && AvidVideoEngineLog::later(*off, on);
}

void ProToolsVideoPacer::turnPlain(double now, std::string_view how) {
    // A leftover second send would go out as a stale position when the pairs come back.
    second.reset();
    lookFor.reset();
    ++st.tips;
    pace.noteFastScrub();
    plain = true;
    nextFrame = frame(now, ProToolsVideo::lead);
    if (tried) {
        ++st.plain;
        notes.push_back(fmt::format("fast scrub {} after this play's one stop: it carries on one locate per frame to "
                                    "its end, with no more stops, and frames go twice from the next play",
                                    how));
    } else {
        stopAt = now + Twice::stopAfter;
        notes.push_back(fmt::format("fast scrub came on: this play carries on one locate per frame, and if it is still "
                                    "playing in {} s it stops once for fast scrub to go off",
                                    Twice::stopAfter));
    }
}

void ProToolsVideoPacer::judgePace(double now) {
    if (!engineLog)
        return;
    const std::int64_t shown = frame(now, Twice::lead);
    // With a handleAhead of 10 and a clip that ends at frame 200, frame 190 isn't near the end and
    // 191 is. An unknown clip sets no limit.
    const bool nearClipEnd = clip && (shown < clip->first || clip->last < saturatingAdd(shown, Twice::handleAhead));
    pace.judge(*engineLog, {.nearClipEnd = nearClipEnd, .stoppedOnce = tried}, wall(), st);
}

} // namespace qm
