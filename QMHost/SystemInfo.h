#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/ProcessLauncher.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::host {

struct OpenFile {
    Path path;
    std::int64_t offset = 0;
};

struct MachineFacts {
    std::string systemName;    ///< "macOS", "Debian GNU/Linux"
    std::string systemVersion; ///< "14.5.0", "12"
    std::string model;         ///< Empty when the machine doesn't say.
    std::string processor;
    std::string architecture; ///< Of this build: "arm64", "x86_64"
    /// This build runs on another architecture, translated.
    bool translated = false;
    int cores = 1;
    std::uint64_t memoryBytes = 0;
    /// The system's own build number, such as "23F79"; empty where it has none.
    std::string systemBuild = {};
};

/// Figures of this machine and its processes. Any thread may use it.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    virtual MachineFacts machine() const = 0;
    virtual ProcessID ownProcess() const = 0;
    virtual Path ownExecutable() const = 0;
    /// User and system time that this process has used.
    virtual double ownCpuSeconds() const = 0;
    /// The memory that the process is charged with; absent when it is gone.
    virtual std::optional<std::uint64_t> footprint(ProcessID process) const = 0;
    /// One entry per descriptor that the process has on a file; none when it is gone or not ours to look at.
    virtual std::vector<OpenFile> openFiles(ProcessID process) const = 0;
};

} // namespace qm::host
