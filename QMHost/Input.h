#pragma once

#include "QMCore/support/Geometry.h"
#include "QMCore/support/Lifetime.h"

#include <functional>

namespace qm::host {

/// One step of scrolling or pinching.
struct ScrollEvent {
    enum class Kind { wheel, pinch };

    Kind kind = Kind::wheel;
    double deltaX = 0;
    double deltaY = 0;
    /// The deltas come from a trackpad, not from a wheel's notches.
    bool precise = false;
    double magnification = 0;
    /// The first or the last step of a gesture.
    bool beginsOrEnds = false;
    /// The modifier keys held.
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;
};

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
    virtual Subscription onScroll(std::function<void(const ScrollEvent&)> observer) = 0;
};

} // namespace qm::host
