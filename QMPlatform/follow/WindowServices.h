#pragma once

#include "QMHost/Clock.h"
#include "QMHost/Desktop.h"
#include "QMHost/FloatingWindows.h"
#include "QMHost/Input.h"
#include "QMHost/Scheduler.h"

namespace qm {

/// What the floating windows need of the host.
struct WindowServices {
    host::TaskQueue& main;
    const host::Clock& clock;
    const host::Desktop& desktop;
    const host::Input& input;
    host::FloatingWindows& floating;
};

} // namespace qm
