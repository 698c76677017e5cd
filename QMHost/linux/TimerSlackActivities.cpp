/*
 * Counts the activities held and sets the calling thread's timer slack only when the first begins
 * and the last ends; a slack of zero restores the thread's default.
 */
#include "QMHost/linux/TimerSlackActivities.h"

#include <sys/prctl.h>

namespace qm::host {

Subscription TimerSlackActivities::beginLatencyCritical(std::string) {
    constexpr unsigned long leastSlack = 1;
    constexpr unsigned long defaultSlack = 0;
    if (held++ == 0)
        prctl(PR_SET_TIMERSLACK, leastSlack);
    return Subscription([this] {
        if (--held == 0)
            prctl(PR_SET_TIMERSLACK, defaultSlack);
    });
}

} // namespace qm::host
