#pragma once

#include "QMCore/support/Date.h"

namespace qm::host {

/// Any thread may use it.
class Clock {
public:
    virtual ~Clock() = default;

    /// Seconds on a clock that never jumps, and that all processes on the machine share.
    virtual double uptime() const = 0;
    virtual Date now() const = 0;
    /// The date in the user's time zone.
    virtual CivilTime local(Date date) const = 0;
    /// Blocks the calling thread until that uptime, as exactly as the system can.
    virtual void sleepUntil(double uptime) = 0;

    void sleep(double seconds) { sleepUntil(uptime() + seconds); }
};

} // namespace qm::host
