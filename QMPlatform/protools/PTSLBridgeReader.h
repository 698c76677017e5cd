#pragma once

#include "QMCore/support/Json.h"
#include "QMCore/support/Path.h"
#include "QMHost/FileSystem.h"
#include "QMHost/ProcessLauncher.h"
#include "QMPlatform/protools/ProToolsReader.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace qm {

/// For development: reads Pro Tools through a checkout's Python module, in a child process that answers each
/// command line with one line of JSON. The process starts at the first call.
class PTSLBridgeReader final : public ProToolsReader {
public:
    /// `timeout` is how long a request waits for its reply, in seconds.
    PTSLBridgeReader(host::ProcessLauncher& launcher, const host::FileSystem& files, const Path& repo, double timeout);
    ~PTSLBridgeReader() override;

    ProToolsResult<ProToolsSendRead> readSend() override;
    ProToolsResult<std::vector<MovieFile>> readMovies() override;
    void shutdown() override;

private:
    class Replies;

    Result<Json> request(std::string_view command);
    Result<> ensureStarted();
    void letGo();

    host::ProcessLauncher& launcher;
    const host::FileSystem& files;
    const Path python;
    const Path watcherDir;
    const double timeout;

    /// Held for the whole of a request, and guards the process and its replies.
    std::mutex lock;
    std::shared_ptr<host::ChildProcess> process;
    std::shared_ptr<Replies> replies;
};

} // namespace qm
