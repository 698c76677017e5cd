/*
 * Reads the system's clocks as seconds in a double, and converts such seconds to and from
 * timespec. uptime and sleepUntil share the monotonic clock, so a moment reckoned from one suits
 * the other.
 */
#include "QMHost/portable/SystemClock.h"

#include "QMCore/support/Numbers.h"

#include <cerrno>
#include <cmath>

namespace qm::host {
namespace {

double secondsOn(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return toSeconds(time);
}

} // namespace

double SystemClock::uptime() const {
    return secondsOn(CLOCK_MONOTONIC);
}

Date SystemClock::now() const {
    return {secondsOn(CLOCK_REALTIME)};
}

CivilTime SystemClock::local(Date date) const {
    // Rounded down rather than towards zero: -0.5 lies in second -1.
    const std::time_t seconds = saturatingInt(std::floor(date.since1970));
    std::tm fields{};
    return CivilTime::of(date, localtime_r(&seconds, &fields) ? static_cast<int>(fields.tm_gmtoff) : 0);
}

void SystemClock::sleepUntil(double uptime) {
    const timespec moment = toTimespec(uptime);
    // The deadline is absolute, so going back to sleep after a signal doesn't lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &moment, nullptr) == EINTR) {
    }
}

double toSeconds(const timespec& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

timespec toTimespec(double seconds) {
    const double whole = std::floor(seconds);
    // Nanoseconds are never negative: -0.25 becomes -1 s and 750,000,000 ns.
    return {saturatingInt(whole), saturatingInt(clamped(std::ceil((seconds - whole) * 1e9), 0, 999'999'999))};
}

} // namespace qm::host
