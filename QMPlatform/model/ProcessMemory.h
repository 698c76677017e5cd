#pragma once

#include "QMCore/model/ProcessStats.h"
#include "QMHost/Clock.h"
#include "QMHost/SystemInfo.h"

#include <cstdint>
#include <optional>

namespace qm {

namespace ProcessMemory {

/// In bytes; absent when it can't be read or is 0.
std::optional<std::uint64_t> footprint(const host::SystemInfo& system, host::ProcessID pid);

} // namespace ProcessMemory

/// This process's figures now.
ProcessStats sampleProcessStats(const host::SystemInfo& system, const host::Clock& clock);

} // namespace qm
