#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class Json;

/// A global keyboard shortcut, in macOS's key codes and modifier bits on every system.
struct Shortcut {
    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t control = 0x40000;
    static constexpr std::uint64_t option = 0x80000;
    static constexpr std::uint64_t command = 0x100000;

    /// Names a key's position, whatever the keyboard layout.
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;
    /// As keyName() gives it.
    std::string key;

    Shortcut() = default;
    /// Keeps only the four modifier bits above.
    Shortcut(std::uint16_t keyCode, std::uint64_t modifiers, std::string key);

    /// The key's name for display; empty for a key that has none and types nothing printable.
    static std::string keyName(std::uint16_t keyCode, std::string_view characters);

    /// Keeps the modifiers as stored.
    static std::optional<Shortcut> fromJson(const Json& json);
    Json toJson() const;

    /// A named key with command, option or control.
    bool isValid() const;
    /// Escape without command, option or control.
    bool isCancel() const;
    /// "⌃⌥⌘K"
    std::string display() const;
    /// The modifiers as the system's hot-key interface lays them out.
    std::uint32_t carbonModifiers() const;
    /// The one character that stands for the key in a menu item.
    std::optional<std::string> menuKey() const;

    bool operator==(const Shortcut&) const = default;
};

} // namespace qm
