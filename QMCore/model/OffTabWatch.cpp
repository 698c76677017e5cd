/*
 * Times how long the editor has been outside the send's tabs; an unknown reading neither changes
 * the state nor restarts the time.
 */
#include "QMCore/model/OffTabWatch.h"

namespace qm {

bool OffTabWatch::note(std::optional<bool> inSend, double now) {
    if (!inSend)
        return false;
    const bool wasOff = off_;
    if (*inSend) {
        reset();
    } else {
        since = since.value_or(now);
        off_ = off_ || now - *since >= delay;
    }
    return off_ != wasOff;
}

} // namespace qm
