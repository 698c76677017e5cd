#pragma once

#include "QMCore/video/ProToolsVideo.h"
#include "QMCore/video/ProToolsVideoStats.h"
#include "QMPlatform/video/AvidVideoEngineLog.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qm {

/// How many pairs a second Method 3 sends: fewer when the video engine's log shows it falling behind, more after
/// enough clean locates. `wall` is the time of day; what the log shows from before a change of pace isn't judged.
class PairPace {
public:
    /// What keeps a play from the top pace.
    struct Limits {
        bool nearClipEnd = false;
        bool stoppedOnce = false;
    };

    /// An index into the paces.
    std::size_t level() const { return level_; }

    void startPlay(double wall);
    void startChain(double wall);
    void resumeAfterStop(const AvidVideoEngineLog& log, double wall);
    /// Makes the next step up harder to earn, as a step down does.
    void noteFastScrub() { ++downs; }
    /// What the log holds so far will never be judged.
    void passOver(const AvidVideoEngineLog& log);

    void judge(AvidVideoEngineLog& log, Limits limits, double wall, ProToolsVideoStats& stats);

private:
    void moveTo(std::size_t level, double wall);
    bool droppedLately(const AvidVideoEngineLog& log);
    /// Counts a clean locate, and tells whether this one was too slow for the present pace.
    bool fellBehind(const AvidVideoEngineLog::Locate& locate);
    std::int64_t cleanNeeded() const;

    std::size_t level_ = ProToolsVideo::Twice::startPace;
    std::int64_t clean = 0;
    /// Recent steps down; each play forgives one.
    std::int64_t downs = 0;
    double judgeFrom = 0;
    std::optional<AvidVideoEngineLog::Locate> lastLocate;
    std::int64_t seenDropped = 0;
};

} // namespace qm
