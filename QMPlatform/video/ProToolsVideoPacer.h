#pragma once

#include "QMCore/support/Result.h"
#include "QMCore/video/ProToolsVideo.h"
#include "QMCore/video/ProToolsVideoStats.h"
#include "QMCore/video/VideoSyncDrive.h"
#include "QMHost/Clock.h"
#include "QMPlatform/video/AvidVideoEngineLog.h"
#include "QMPlatform/video/PairPace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

/// Decides which position goes to Pro Tools and when, by one of the three methods. It neither sends nor waits, and
/// has no lock: ProToolsVideoSender does all that.
class ProToolsVideoPacer {
public:
    /// Send these microseconds now; else wait these seconds; else wait for an action.
    struct Due {
        std::optional<std::int64_t> us = std::nullopt;
        std::optional<double> wait = std::nullopt;
    };

    ProToolsVideoPacer(FrameRate rate, ProToolsVideo::Strategy strategy, const host::Clock& time);

    void apply(const VideoSyncDrive::Action& action);
    /// Forgets everything that was still to be sent.
    void dropAll();
    void setClip(std::optional<FrameRange> frames) { clip = frames; }

    /// True once after each start of a play, by when the video engine may have begun a new log.
    bool takeCheckLog() { return std::exchange(checkLog, false); }
    /// A log of the file that is open already is dropped.
    void useLog(AvidVideoEngineLog log);

    Due due();
    /// How the send of what was due ended, and how long it took.
    void noteAnswer(const Result<>& answer, double seconds);

    /// Sentences for the event log on what Method 3 did.
    std::vector<std::string> takeNotes() { return std::exchange(notes, {}); }
    const ProToolsVideoStats& stats() const { return st; }

private:
    /// A stop for fast scrub: the uptime of the last command before it, and when the fast scrub came on.
    struct Hold {
        double began = 0;
        double on = 0;
    };
    /// By this uptime, the fast scrub that came on then should be off.
    struct LookFor {
        double at = 0;
        double on = 0;
    };

    void run(const VideoSyncClock& started);
    void stop();
    std::int64_t frame(double at, double lead) const;
    double wall() const;

    Due dueSingly(double now);
    Due dueByTick(double now);
    Due dueByFrame(double now);
    Due issueSingly(std::int64_t shown, double now);

    void reviewPlain(double now);
    Due dueInPairs(double now);
    Due issueInPair(double now, std::size_t level);
    std::optional<double> stopForFastScrub(double now);
    std::optional<double> beginStop(double now);
    void endStop(double now);
    void watchFastScrub(double now);
    bool wentOffAfter(double on) const;
    void turnPlain(double now, std::string_view how);
    void judgePace(double now);

    const FrameRate rate;
    const ProToolsVideo::Strategy strategy;
    const host::Clock& time;

    /// Absent while the picture is parked.
    std::optional<VideoSyncClock> clock;
    /// A locate that hasn't gone out yet.
    std::optional<std::int64_t> parked;
    double nextTick = 0;
    std::int64_t nextFrame = 0;
    /// After a failure the clock sends nothing until then.
    double pausedUntil = 0;
    ProToolsVideoStats st;

    // The rest is Method 3's.
    /// The position to send once more.
    std::optional<std::int64_t> second;
    double twiceTick = 0;
    double lastIssue = -1e9;
    /// The time of day at which sending began after the last silence.
    double chainStart = 0;
    std::optional<AvidVideoEngineLog> engineLog;
    bool checkLog = false;
    /// The coming on of fast scrub that has been dealt with.
    std::optional<double> judgedOn;
    std::optional<Hold> holding;
    std::optional<LookFor> lookFor;
    /// Fast scrub is on, so this play goes on one locate per frame; at `stopAt` it stops once.
    bool plain = false;
    double stopAt = 0;
    /// Stop at the next step.
    bool settle = false;
    /// The stop falls inside a play, not at the start of the next.
    bool inside = false;
    /// This play has had its one stop.
    bool tried = false;
    PairPace pace;
    std::optional<FrameRange> clip;
    std::vector<std::string> notes;
};

} // namespace qm
