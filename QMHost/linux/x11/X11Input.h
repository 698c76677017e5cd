#pragma once

#include "QMHost/Clock.h"
#include "QMHost/Input.h"
#include "QMHost/linux/x11/X11Desktop.h"

#include <atomic>

namespace qm::host {

/// Sees keys and buttons by XInput 2's raw events, which arrive whoever has the focus or a grab. It never looks at
/// which key it was, and pointer motion doesn't wake it. The input clock starts with it. X has no raw events for
/// pinching, so only wheels and two-finger scrolling are reported, in notches.
class X11Input : public Input {
public:
    X11Input(X11Connection& x, const X11Desktop& desktop, TaskQueue& main, const Clock& clock);

    TopLeftPoint pointer() const override;
    unsigned pressedButtons() const override;
    double sinceKeyOrClick() const override;
    Subscription onScroll(std::function<void(const ScrollEvent&)> observer) override;

private:
    void handle(const xcb_generic_event_t& event);
    void noteWheel(std::uint32_t button);

    X11Connection& x;
    const X11Desktop& desktop;
    TaskQueue& main;
    const Clock& clock;
    /// The extension's number; absent when the server lacks it.
    std::optional<std::uint8_t> xinput;
    std::atomic<double> lastInput;
    Cached<unsigned> buttons;
    Observers<const ScrollEvent&> scrolled;
    /// Spares the work for each notch while nobody observes.
    std::atomic<bool> scrollObserved = false;
    Lifetime lifetime;
    Subscription listening;
};

} // namespace qm::host
