#pragma once

#include "QMCore/proxies/FFmpegOutput.h"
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

/// What a job takes of its movie.
struct Source {
    bool timelineStartsAtZero = false;
    /// As the program describes it; absent when it doesn't.
    std::optional<FFmpegDescription::Picture> picture;
    /// The proxy's.
    std::int64_t height = 0;
};

/// What the program says of a movie before it converts it.
struct Description {
    /// The one that the movie's facts are of; absent when it describes none.
    std::optional<FFmpegDescription::Picture> picture;
    /// When there is none to convert: what the file is, in the job's words, and what the program said.
    std::optional<std::string> failure = std::nullopt;
    std::optional<std::string> detail = std::nullopt;
};

/// Has the program describe the movie's picture. `onEnd` is called on the process's own thread.
Result<std::shared_ptr<host::ChildProcess>> describe(host::ProcessLauncher& launcher, const Path& ffmpeg,
                                                     const Path& movie, std::function<void(Description)> onEnd);

/// `onEnd` is called on the process's own thread, after the job's last progress. The proxy is made of the source's
/// picture, in the colours that the system's maker gives it. In a movie without a timeline that starts at 0, the
/// picture's first frame is time 0.
Result<std::shared_ptr<host::ChildProcess>> launch(host::ProcessLauncher& launcher, const Path& ffmpeg,
                                                   const ProxyPlan& plan, const Source& source,
                                                   std::shared_ptr<ProxyJobControl> job,
                                                   std::function<void(Outcome)> onEnd);

} // namespace FFmpegProxyMaker
} // namespace qm
