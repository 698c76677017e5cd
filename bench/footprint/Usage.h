#pragma once

#include "QMHost/ProcessLauncher.h"

namespace qm::bench {

/// What a process holds at one moment, and has used until then.
struct Usage {
    double uptime = 0;
    /// User and system time of all its threads.
    double cpuSeconds = 0;
    double residentMegabytes = 0;
    double threads = 0;
    double descriptors = 0;

    /// Throws when the process is gone.
    static Usage of(host::ProcessID process);

    /// Of one core.
    double cpuPercentSince(const Usage& before) const {
        return 100 * (cpuSeconds - before.cpuSeconds) / (uptime - before.uptime);
    }
};

} // namespace qm::bench
