#pragma once

#include "QMCore/support/Lifetime.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace qm::host {

/// A key and the modifiers held with it, numbered as macOS's hot-key interface numbers them on every system.
struct KeyCombination {
    static constexpr std::uint32_t command = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;

    /// Names a key's position, whatever the keyboard layout.
    std::uint16_t keyCode = 0;
    std::uint32_t modifiers = 0;

    bool operator==(const KeyCombination&) const = default;
};

/// Key combinations that come to us whichever application is in front. Main queue only.
class HotKeyService {
public:
    virtual ~HotKeyService() = default;

    /// Takes the combination until the subscription ends. Absent when it is taken already, by us or by another
    /// application, or when the keyboard has no such key. A key that is held down counts as one press.
    virtual std::optional<Subscription> take(KeyCombination combination, std::function<void()> pressed) = 0;
    /// The key code for the system's own number of a key, as our windows' key events carry it.
    virtual std::optional<std::uint16_t> keyCode(std::uint32_t scanCode) const = 0;
};

} // namespace qm::host
