#pragma once

#include "QMCore/support/Collections.h"
#include "QMHost/SystemInfo.h"

#include <map>

namespace qm::testing {

/// A machine that tells nothing but the open files that are set by hand. For one thread at a time.
class FakeSystemInfo : public host::SystemInfo {
public:
    std::map<host::ProcessID, std::vector<host::OpenFile>> filesOpen;

    host::MachineFacts machine() const override { return {}; }
    host::ProcessID ownProcess() const override { return 1; }
    Path ownExecutable() const override { return {}; }
    double ownCpuSeconds() const override { return 0; }
    std::optional<std::uint64_t> footprint(host::ProcessID) const override { return std::nullopt; }
    std::vector<host::OpenFile> openFiles(host::ProcessID process) const override {
        return lookUp(filesOpen, process).value_or(std::vector<host::OpenFile>{});
    }
};

} // namespace qm::testing
