/*
 * Turns two samples of the process into a load percentage and a one-line label; the load needs
 * both samples, while the memory figure comes from the later one alone.
 */
#include "QMCore/model/ProcessStats.h"

#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

namespace qm {

double ProcessStats::cpuPercent(const ProcessStats& from, const ProcessStats& to) {
    const double elapsed = to.wall - from.wall;
    return elapsed > 0 ? atLeast((to.cpuSeconds - from.cpuSeconds) / elapsed * 100, 0) : 0;
}

std::string ProcessStats::label(const ProcessStats& from, const ProcessStats& to) {
    return fmt::format("CPU {:.1f}% · RAM {:.0f} MB", cpuPercent(from, to),
                       static_cast<double>(to.footprintBytes) / 1'048'576);
}

} // namespace qm
