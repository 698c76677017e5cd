#pragma once

#include "QMHost/ProcessActivities.h"

namespace qm::host {

/// Linux doesn't throttle an application that is out of sight. It does put timers off a little to batch them, and
/// that is switched off for the main thread while an activity is held.
class TimerSlackActivities final : public ProcessActivities {
public:
    Subscription beginLatencyCritical(std::string reason) override;

private:
    int held = 0;
};

} // namespace qm::host
