#pragma once

#include "QMCore/support/Result.h"
#include "QMHost/ProcessLauncher.h"

#include <memory>
#include <string>
#include <string_view>

namespace qm::standin {

/// The stand-in Avid Video Engine as a child process, driven through its script channel. It ends with its input, so
/// also when Pro Tools is killed. Once started, any thread may use it.
class VideoEngineLink {
public:
    VideoEngineLink();
    ~VideoEngineLink();

    /// Returns when it is ready.
    Result<> start(host::ProcessLauncher& launcher, host::Command command);

    /// Doesn't wait, and does nothing without an engine.
    void tell(std::string_view line);
    /// The text after "ok", once all earlier lines have been carried out too.
    Result<std::string> ask(std::string_view line);

private:
    struct Channel;

    std::shared_ptr<Channel> channel;
    std::shared_ptr<host::ChildProcess> process;
};

} // namespace qm::standin
