#pragma once

#include "QMHost/SystemInfo.h"

namespace qm::host {

/// Reads /proc and /sys.
class ProcSystemInfo final : public SystemInfo {
public:
    MachineFacts machine() const override;
    ProcessID ownProcess() const override;
    Path ownExecutable() const override;
    double ownCpuSeconds() const override;
    std::optional<std::uint64_t> footprint(ProcessID process) const override;
    std::vector<OpenFile> openFiles(ProcessID process) const override;
};

} // namespace qm::host
