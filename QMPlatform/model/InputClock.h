#pragma once

#include "QMHost/Input.h"

namespace qm::InputClock {

/// Seconds since the user's last key, click or scroll, in any application. Moves and drags don't count.
inline double sinceKeyOrClick(const host::Input& input) {
    return input.sinceKeyOrClick();
}

} // namespace qm::InputClock
