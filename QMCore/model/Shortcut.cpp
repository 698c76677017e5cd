/*
 * Converts a keyboard shortcut between its stored JSON, its display text, the modifier bits of a
 * Carbon hot key and the character of a menu item. Two tables drive this: one ties key codes to
 * names and menu characters, the other ties modifier bits to symbols and Carbon flags. A name that
 * keyName() takes from the first table is looked up there again by menuKey(), so changing its
 * spelling would cut shortcuts already stored off from their menu character.
 */
#include "QMCore/model/Shortcut.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Unicode.h"

#include <array>
#include <utility>

namespace qm {
namespace {

// A key whose typed character is blank or unprintable, so that its name can't be taken from what
// it types. For arrows and function keys, the menu character is AppKit's private-use code point.
struct NamedKey {
    std::uint16_t keyCode;
    std::string_view name;
    char32_t menuCharacter;
};

constexpr std::array<NamedKey, 22> namedKeys{{
    {122, "F1", 0xF704},  {120, "F2", 0xF705},  {99, "F3", 0xF706},    {118, "F4", 0xF707}, {96, "F5", 0xF708},
    {97, "F6", 0xF709},   {98, "F7", 0xF70A},   {100, "F8", 0xF70B},   {101, "F9", 0xF70C}, {109, "F10", 0xF70D},
    {103, "F11", 0xF70E}, {111, "F12", 0xF70F}, {49, "Space", U' '},   {123, "←", 0xF702},  {124, "→", 0xF703},
    {125, "↓", 0xF701},   {126, "↑", 0xF700},   {36, "Return", U'\r'}, {48, "Tab", U'\t'},  {53, "Esc", 0x1B},
    {51, "⌫", U'\b'},     {117, "⌦", 0xF728},
}};

struct Modifier {
    std::uint64_t flag;
    std::string_view symbol;
    std::uint32_t carbonFlag;
};

// The order of the rows is the order in which display() joins the symbols.
constexpr std::array<Modifier, 4> modifiersInDisplayOrder{{
    {Shortcut::control, "⌃", 0x1000},
    {Shortcut::option, "⌥", 0x800},
    {Shortcut::shift, "⇧", 0x200},
    {Shortcut::command, "⌘", 0x100},
}};

constexpr std::uint16_t escapeKeyCode = 53;
/// The menu character of F1; F2 to F12 follow it.
constexpr char32_t firstFunctionKey = 0xF704;
/// Shift alone would take ordinary typing away from every application.
constexpr std::uint64_t commandingModifiers = Shortcut::command | Shortcut::option | Shortcut::control;

// Covers the control characters, Delete, and the private-use range in which AppKit reports arrows
// and function keys.
bool isControlOrFunctionKey(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || (point >= 0xF700 && point <= 0xF8FF);
}

} // namespace

// Event flags can carry other bits, such as Caps Lock. Left in, they would make two equal
// shortcuts compare as different.
Shortcut::Shortcut(std::uint16_t keyCode, std::uint64_t modifiers, std::string key)
    : keyCode(keyCode), modifiers(modifiers & (commandingModifiers | shift)), key(std::move(key)) {}

std::string Shortcut::keyName(std::uint16_t keyCode, std::string_view characters) {
    // The table comes first, because Return, Tab and Esc type control characters, which the test
    // below turns into an empty name, and Space would show as a blank.
    if (const auto* named = firstWhere(namedKeys, [&](const NamedKey& known) { return known.keyCode == keyCode; }))
        return std::string(named->name);
    const std::string name = uppercased(characters);
    return std::ranges::any_of(codePoints(name), isControlOrFunctionKey) ? "" : name;
}

std::optional<Shortcut> Shortcut::fromJson(const Json& json) {
    const auto keyCode = json["keyCode"].as<std::int64_t>();
    const auto modifiers = json["modifiers"].as<std::int64_t>();
    const auto key = json["key"].as<std::string>();
    // Each field must be there and fit: a key code above 65535 would be cut to another key's, and
    // a negative modifier value would turn into a huge one with high bits set.
    if (!keyCode || !modifiers || !key || !std::in_range<std::uint16_t>(*keyCode) || *modifiers < 0)
        return std::nullopt;
    // The constructor would mask the modifiers, so it gets 0 and the stored bits are set
    // afterwards. toJson() then writes back the same value that was read.
    Shortcut shortcut(static_cast<std::uint16_t>(*keyCode), 0, *key);
    shortcut.modifiers = static_cast<std::uint64_t>(*modifiers);
    return shortcut;
}

Json Shortcut::toJson() const {
    return Json::object({{"keyCode", keyCode}, {"modifiers", modifiers}, {"key", key}});
}

bool Shortcut::isValid() const {
    return (modifiers & commandingModifiers) != 0 && !key.empty();
}

// Shift is not looked at, so Shift-Escape cancels too, while Command-Escape can be a shortcut.
bool Shortcut::isCancel() const {
    return keyCode == escapeKeyCode && (modifiers & commandingModifiers) == 0;
}

std::string Shortcut::display() const {
    std::string symbols;
    for (const Modifier& modifier : modifiersInDisplayOrder)
        if (modifiers & modifier.flag)
            symbols += modifier.symbol;
    return symbols + key;
}

std::uint32_t Shortcut::carbonModifiers() const {
    std::uint32_t flags = 0;
    for (const Modifier& modifier : modifiersInDisplayOrder)
        if (modifiers & modifier.flag)
            flags |= modifier.carbonFlag;
    return flags;
}

std::optional<std::string> Shortcut::menuKey() const {
    if (const auto* named = firstWhere(namedKeys, [&](const NamedKey& known) { return known.name == key; }))
        return utf8({&named->menuCharacter, 1});
    if (const auto number = key.size() > 1 && key.starts_with('F') ? parseInt(key.substr(1)) : std::nullopt;
        number && *number >= 1 && *number <= 12) {
        const char32_t functionKey = firstFunctionKey + static_cast<char32_t>(*number - 1);
        return utf8({&functionKey, 1});
    }
    // Lower case matters, because AppKit reads a capital letter in a menu item as including Shift:
    // "K" becomes "k", and Shift comes from the modifiers alone.
    if (characterCount(key) == 1)
        return lowercased(key);
    return std::nullopt;
}

} // namespace qm
