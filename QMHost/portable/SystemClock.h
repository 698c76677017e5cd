/*
 * Declares a clock that reads the system's uptime and wall time, and conversions between seconds
 * and timespec.
 */
#pragma once

#include "QMHost/Clock.h"

#include <ctime>

namespace qm::host {

class SystemClock final : public Clock {
public:
    double uptime() const override;
    Date now() const override;
    CivilTime local(Date date) const override;
    void sleepUntil(double uptime) override;
};

double toSeconds(const timespec& time);
timespec toTimespec(double seconds);

} // namespace qm::host
