/*
 * Takes a snapshot of a process from its CPU clock and its folder under /proc, so that two
 * snapshots can be compared.
 */
#include "bench/footprint/Usage.h"

#include "QMHost/portable/SystemClock.h"

#include <fmt/core.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace qm::bench {
namespace {

using Folder = std::filesystem::directory_iterator;

/// The number after a name in a process's status file.
double statusField(const std::filesystem::path& folder, std::string_view name) {
    // Reads word by word; a missing file or name gives 0.
    std::ifstream status(folder / "status");
    double value = 0;
    for (std::string word; status >> word;)
        if (word == name)
            status >> value;
    return value;
}

double cpuSecondsOf(host::ProcessID process) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0)
        throw std::runtime_error(fmt::format("process {} is gone", process));
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

} // namespace

Usage Usage::of(host::ProcessID process) {
    const std::filesystem::path folder = fmt::format("/proc/{}", process);
    // The members are filled in order, so a process that is already gone throws at its CPU clock,
    // before missing files could pass as zeros. VmRSS is in kilobytes: 51200 becomes 50.
    return {.uptime = host::SystemClock().uptime(),
            .cpuSeconds = cpuSecondsOf(process),
            .residentMegabytes = statusField(folder, "VmRSS:") / 1024,
            .threads = statusField(folder, "Threads:"),
            .descriptors = static_cast<double>(std::distance(Folder(folder / "fd"), Folder()))};
}

} // namespace qm::bench
