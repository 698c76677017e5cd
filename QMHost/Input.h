#pragma once

#include "QMCore/support/Geometry.h"
#include "QMCore/support/Lifetime.h"

#include <functional>

namespace qm::host {

/// The user's pointer and keys, whichever application they go to. Main queue only.
class Input {
public:
    static constexpr unsigned leftButton = 1;
    static constexpr unsigned rightButton = 2;

    virtual ~Input() = default;

    virtual TopLeftPoint pointer() const = 0;
    /// One bit per button held.
    virtual unsigned pressedButtons() const = 0;
    /// Seconds since a key or button last went down or up, or the wheel turned. Moving the pointer doesn't count.
    virtual double sinceKeyOrClick() const = 0;
    /// Scrolling and pinching in other applications.
    virtual Subscription onScroll(std::function<void()> observer) = 0;
};

} // namespace qm::host
