#pragma once

#include <cstdint>
#include <string>

namespace qm {

/// Our own CPU and memory use at one moment, as sampleProcessStats() takes it.
struct ProcessStats {
    double cpuSeconds = 0;
    /// 0 when it can't be read.
    std::uint64_t footprintBytes = 0;
    /// Seconds since 2001.
    double wall = 0;

    /// Of one core, so it can pass 100.
    static double cpuPercent(const ProcessStats& from, const ProcessStats& to);
    /// "CPU 3.1% · RAM 86 MB"
    static std::string label(const ProcessStats& from, const ProcessStats& to);

    bool operator==(const ProcessStats&) const = default;
};

} // namespace qm
