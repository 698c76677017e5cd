#pragma once

#include "QMHost/ProcessLauncher.h"

namespace qm::host {

class PosixProcessLauncher final : public ProcessLauncher {
public:
    /// Ignores SIGPIPE from here on, so that writing to a child that has ended is a failure like any other.
    PosixProcessLauncher();

    Result<std::shared_ptr<ChildProcess>> launch(const Command& command, ProcessHandlers handlers) override;
};

} // namespace qm::host
