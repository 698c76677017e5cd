#pragma once

#include "QMPlatform/protools/ProToolsReader.h"
#include "QMPlatform/video/ProToolsVideoSender.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/sends/MappedSend.h"

namespace qm {

/// Borrows Pro Tools' picture for a drive, and puts it back on Pro Tools' own cursor afterwards. Writing to Pro Tools
/// is allowed from the start of a drive until its hand-back is done, and at no other time.
class ProToolsHandBack {
public:
    using Send = std::function<Result<>(std::int64_t microseconds)>;

    /// What a drive leaves behind.
    struct Ended {
        std::shared_ptr<ProToolsVideoSender> sender;
        /// Runs on the work queue after the hand-back; empty to leave Pro Tools' video window as it is.
        host::Task closeWindow = nullptr;
    };

    ProToolsHandBack(const EngineContext& context, const MappedSend& mapped,
                     std::shared_ptr<ProToolsVideoReader> proTools);

    /// Gives the new drive's way to Pro Tools, for any thread. No earlier hand-back sends anything from now on.
    Send beginDrive();
    /// Hands back at once, or after the render, as that end asks.
    void endDrive(ProToolsVideo::End end, Ended ended);
    /// Runs a hand-back that waits for the render now; `wait` blocks until it is done.
    void finish(std::string_view reason, bool wait);

private:
    struct Line;

    void handBack(std::string_view reason, Ended ended, bool wait);
    void settleWrites();

    const EngineContext& context;
    const MappedSend& mapped;
    const std::shared_ptr<Line> line;

    bool driving = false;
    std::optional<Ended> awaitingRender;
    host::Timer ptVideoHandBack;
    /// Hand-backs on the work queue.
    int queued = 0;
    Lifetime lifetime;
};

} // namespace qm
