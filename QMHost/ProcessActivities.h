#pragma once

#include "QMCore/support/Lifetime.h"

#include <string>

namespace qm::host {

/// Tells the system when this process must be on time. Main queue only.
class ProcessActivities {
public:
    virtual ~ProcessActivities() = default;

    /// While the activity is held, the process isn't throttled and its timers aren't put off. An idle machine may
    /// still go to sleep.
    virtual Subscription beginLatencyCritical(std::string reason) = 0;
};

} // namespace qm::host
