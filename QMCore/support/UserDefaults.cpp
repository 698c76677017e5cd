/*
 * Reads a stored value as a flag, a text or bytes, on top of the virtual value() that a concrete
 * store supplies. flag() goes through string(), so a value without a text form, such as raw bytes,
 * counts as unset there and gives false.
 */
#include "QMCore/support/UserDefaults.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/Variant.h"

#include <fmt/core.h>

namespace qm {

bool UserDefaults::flag(std::string_view key) const {
    const std::string text = lowercased(string(key).value_or(""));
    // A stored bool arrives as "1" or "0", so the number test decides it.
    return text == "yes" || text == "true" || parseFinite(text).value_or(0) != 0;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    using Text = std::optional<std::string>;
    const auto stored = value(key);
    if (!stored)
        return std::nullopt;
    return match(
        *stored, [](const std::string& text) -> Text { return text; }, [](bool on) -> Text { return on ? "1" : "0"; },
        [](std::int64_t number) -> Text { return std::to_string(number); },
        [](double number) -> Text { return fmt::format("{}", number); },
        [](const auto&) -> Text { return std::nullopt; });
}

std::optional<std::string> UserDefaults::data(std::string_view key) const {
    const auto stored = value(key);
    const auto* held = stored ? std::get_if<PropertyData>(&*stored) : nullptr;
    return held ? std::optional(held->bytes) : std::nullopt;
}

} // namespace qm
