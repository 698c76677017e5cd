#pragma once

#include "QMCore/support/Result.h"
#include "QMCore/video/ProToolsVideo.h"
#include "QMCore/video/ProToolsVideoStats.h"
#include "QMCore/video/VideoSyncDrive.h"
#include "QMHost/Clock.h"
#include "QMPlatform/video/AvidVideoEngineLog.h"
#include "QMPlatform/video/PacedThread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm {

/// Carries a drive's actions out on Pro Tools' video window, from a thread of its own, so that nobody else waits for
/// Pro Tools. Any thread may use it.
class ProToolsVideoSender {
public:
    using Stats = ProToolsVideoStats;

    /// Called on the sender's thread with no lock held. They must own what they use.
    struct Callbacks {
        /// Sends one position and waits for the answer.
        std::function<Result<>(std::int64_t microseconds)> send;
        /// Opens the video engine's newest log. Without one, Method 3 sends at its fastest pace.
        std::function<std::optional<AvidVideoEngineLog>()> openLog = nullptr;
        /// Takes a sentence for the event log.
        std::function<void(const std::string& note)> event = [](const std::string&) {};
    };

    ProToolsVideoSender(FrameRate rate, ProToolsVideo::Strategy strategy, Callbacks callbacks,
                        host::Scheduler& scheduler, host::Clock& clock);

    const FrameRate rate;
    const ProToolsVideo::Strategy strategy;

    void apply(const VideoSyncDrive::Actions& actions);
    /// The frames of the clip under the editor's tab, when they are known.
    void clip(std::optional<FrameRange> frames);
    Stats stats() const;

    /// The thread ends after the command that it may be sending.
    void shutdown();
    bool waitUntilEnded(double timeout) const { return thread.waitUntilEnded(timeout); }

private:
    struct Shared;

    const std::shared_ptr<Shared> shared;
    PacedThread thread;
};

} // namespace qm
