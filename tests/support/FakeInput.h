#pragma once

#include "QMCore/support/Observers.h"
#include "QMHost/Input.h"

namespace qm::testing {

/// A pointer and an input clock set by hand; at first the user has long been idle.
class FakeInput : public host::Input {
public:
    TopLeftPoint position;
    unsigned buttons = 0;
    double idleSeconds = 1000;
    /// How often the pointer has been asked for, which costs a round trip on a real desktop.
    mutable int pointerAsks = 0;

    /// Tells the observers, inside the call.
    void scroll(const host::ScrollEvent& event = {}) { scrolled.notify(event); }
    bool scrollIsObserved() const { return !scrolled.empty(); }

    TopLeftPoint pointer() const override {
        ++pointerAsks;
        return position;
    }
    unsigned pressedButtons() const override { return buttons; }
    double sinceKeyOrClick() const override { return idleSeconds; }
    Subscription onScroll(std::function<void(const host::ScrollEvent&)> observer) override {
        return scrolled.add(std::move(observer));
    }

private:
    Observers<const host::ScrollEvent&> scrolled;
};

} // namespace qm::testing
