/*
 * Samples memory and processor use through the host.
 */
#include "QMPlatform/model/ProcessMemory.h"

namespace qm {

std::optional<std::uint64_t> ProcessMemory::footprint(const host::SystemInfo& system, host::ProcessID pid) {
    const auto bytes = system.footprint(pid);
    // An absent value compares as less than any number, so it fails this test just as 0 does.
    return bytes > 0U ? bytes : std::nullopt;
}

ProcessStats sampleProcessStats(const host::SystemInfo& system, const host::Clock& clock) {
    return {.cpuSeconds = system.ownCpuSeconds(),
            .footprintBytes = system.footprint(system.ownProcess()).value_or(0),
            .wall = clock.now().since2001()};
}

} // namespace qm
