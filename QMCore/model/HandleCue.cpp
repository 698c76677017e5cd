/*
 * Moves the cue between clip and handle, at least a hold apart; an unknown position changes
 * nothing.
 */
#include "QMCore/model/HandleCue.h"

namespace qm {

bool HandleCue::note(std::optional<bool> inClip, double now) {
    if (!inClip)
        return false;
    const State target = *inClip ? State::clip : State::handle;
    if (shown_ == target || now - changed < hold)
        return false;
    shown_ = target;
    changed = now;
    return true;
}

bool HandleCue::clear() {
    // Read before the reset, which also lets the next known position show without a wait.
    const bool wasShown = shown_ != State::plain;
    *this = {};
    return wasShown;
}

} // namespace qm
