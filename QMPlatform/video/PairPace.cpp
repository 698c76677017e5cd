#include "QMPlatform/video/PairPace.h"

#include <algorithm>

namespace qm {

namespace Twice = ProToolsVideo::Twice;

namespace {

/// How long after the one before it the engine carried a locate out. Zero unless it was kept busy: a locate that
/// took no time, or came after a rest, says nothing about falling behind.
double busyGap(const AvidVideoEngineLog::Locate& before, const AvidVideoEngineLog::Locate& locate) {
    constexpr double noTime = 0.001;
    constexpr double rest = 0.2;
    const bool busy = locate.started - locate.taken > noTime && locate.taken - before.started < rest;
    return busy ? locate.started - before.started : 0;
}

bool isTooLongFor(std::size_t level, double gap) {
    return gap >= (level == Twice::topPace ? Twice::slowPlay : Twice::heavyPlay);
}

} // namespace

void PairPace::startPlay(double wall) {
    moveTo(Twice::startPace, wall);
    downs = std::max<std::int64_t>(downs - 1, 0);
    lastLocate.reset();
}

void PairPace::startChain(double wall) {
    if (AvidVideoEngineLog::later(wall, judgeFrom))
        judgeFrom = wall;
}

void PairPace::resumeAfterStop(const AvidVideoEngineLog& log, double wall) {
    moveTo(Twice::startPace, wall);
    seenDropped = log.dropped().count;
}

void PairPace::passOver(const AvidVideoEngineLog& log) {
    seenDropped = log.dropped().count;
    lastLocate.reset();
}

void PairPace::judge(AvidVideoEngineLog& log, Limits limits, double wall, ProToolsVideoStats& stats) {
    if (limits.nearClipEnd && level_ == Twice::topPace) {
        moveTo(Twice::startPace, wall);
        ++stats.handleSlows;
    }

    bool bad = droppedLately(log);
    for (const AvidVideoEngineLog::Locate& locate : log.takeLocates()) {
        if (AvidVideoEngineLog::later(locate.taken, judgeFrom) && fellBehind(locate))
            bad = true;
        lastLocate = locate;
    }

    const std::size_t highest = limits.nearClipEnd || limits.stoppedOnce ? Twice::topPace - 1 : Twice::topPace;
    if (bad && level_ > 0) {
        moveTo(level_ - 1, wall);
        ++downs;
        ++stats.stepsDown;
    } else if (level_ < highest && clean >= cleanNeeded()) {
        moveTo(level_ + 1, wall);
        ++stats.stepsUp;
    }
}

void PairPace::moveTo(std::size_t level, double wall) {
    level_ = level;
    clean = 0;
    judgeFrom = wall;
}

bool PairPace::droppedLately(const AvidVideoEngineLog& log) {
    const AvidVideoEngineLog::Tally& dropped = log.dropped();
    if (dropped.count <= seenDropped)
        return false;
    seenDropped = dropped.count;
    return dropped.last && AvidVideoEngineLog::later(*dropped.last, judgeFrom);
}

bool PairPace::fellBehind(const AvidVideoEngineLog::Locate& locate) {
    const double gap = lastLocate ? busyGap(*lastLocate, locate) : 0;
    // A step up is earned by the measure of the pace that it leads to, and once for each frame.
    if (isTooLongFor(level_ + 1, gap))
        clean = 0;
    else if (!lastLocate || lastLocate->frame != locate.frame)
        ++clean;
    return isTooLongFor(level_, gap);
}

std::int64_t PairPace::cleanNeeded() const {
    constexpr std::int64_t mostDoublings = 16;
    return std::min(Twice::stepUpAfter << std::min(downs, mostDoublings), Twice::stepUpAfterMost);
}

} // namespace qm
