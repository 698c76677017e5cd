#pragma once

#include "QMCore/video/VideoSyncDrive.h"
#include "QMHost/Clock.h"
#include "QMPlatform/video/PacedThread.h"
#include "QMPlatform/video/VideoSyncPorts.h"

#include <cstdint>
#include <memory>

namespace qm {

/// Carries a drive's actions out on Video Sync. Locates and full frames go out inside apply(); quarter frames come
/// from a thread of its own, each at a moment taken from the clock's anchor, so that errors never add up.
class VideoSyncSender {
public:
    VideoSyncSender(FrameRate rate, std::shared_ptr<VideoSyncSink> sink, host::Scheduler& scheduler,
                    const host::Clock& clock);

    void apply(const VideoSyncDrive::Actions& actions);
    std::int64_t quartersSent() const;
    void shutdown() { thread.shutdown(); }

private:
    class Stream;

    const FrameRate rate;
    const std::shared_ptr<Stream> stream;
    PacedThread thread;
};

} // namespace qm
