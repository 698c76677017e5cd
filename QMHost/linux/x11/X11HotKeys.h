#pragma once

#include "QMHost/HotKeyService.h"
#include "QMHost/Scheduler.h"
#include "QMHost/linux/x11/X11Connection.h"

#include <compare>

namespace qm::host {

/// Key grabs on the root window. Command is Super and Option is Alt; the lock keys make no difference.
class X11HotKeys : public HotKeyService {
public:
    X11HotKeys(X11Connection& x, TaskQueue& main);

    std::optional<Subscription> take(KeyCombination combination, std::function<void()> pressed) override;
    std::optional<std::uint16_t> keyCode(std::uint32_t scanCode) const override;

private:
    struct Grab {
        xcb_keycode_t key = 0;
        std::uint16_t modifiers = 0;

        auto operator<=>(const Grab&) const = default;
    };

    bool grab(Grab wanted);
    void ungrab(Grab held);
    void handle(const xcb_generic_event_t& event);

    X11Connection& x;
    TaskQueue& main;
    std::map<Grab, std::function<void()>> taken;
    /// The event thread's own.
    xcb_key_release_event_t lastRelease{};
    Lifetime lifetime;
    Subscription listening;
};

} // namespace qm::host
