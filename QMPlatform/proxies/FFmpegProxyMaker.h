#pragma once

#include "QMCore/proxies/ProxyPlan.h"
#include "QMCore/support/Result.h"
#include "QMHost/ProcessLauncher.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm {

class ProxyJobControl;

/// Has the ffmpeg program make the proxy of a movie whose picture macOS doesn't decode.
namespace FFmpegProxyMaker {

struct Outcome {
    /// Success leaves the complete proxy at the plan's partial path.
    Result<> made;
    /// What ffmpeg said of its failure.
    std::optional<std::string> detail = std::nullopt;
};

/// `onEnd` is called on the process's own thread, after the job's last progress. In a movie without a timeline that
/// starts at 0, the picture's first frame is time 0.
Result<std::shared_ptr<host::ChildProcess>> launch(host::ProcessLauncher& launcher, const Path& ffmpeg,
                                                   const ProxyPlan& plan, bool timelineStartsAtZero,
                                                   std::shared_ptr<ProxyJobControl> job,
                                                   std::function<void(Outcome)> onEnd);

} // namespace FFmpegProxyMaker
} // namespace qm
