#pragma once

#include "QMHost/Desktop.h"
#include "QMHost/WindowLevel.h"

namespace qm::host {

/// Does for our own always-on-top windows what Qt has no words for. Main queue only.
class FloatingWindows {
public:
    virtual ~FloatingWindows() = default;

    /// Holds from now on, whenever the window shows, until it is forgotten.
    virtual void arrange(WindowNumber window, WindowLevel level, WindowBehavior behavior) = 0;
    /// Puts a showing window on the current desktop and in front of the others of its level, without activating it.
    virtual void orderFront(WindowNumber window) = 0;
    virtual void forget(WindowNumber window) = 0;
};

} // namespace qm::host
