#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qm {

/// A case's row in a table that has one for each case of an enumeration, in declared order.
template <class Table, class Enum>
constexpr auto rowOf(const Table& table, Enum value) {
    return table.at(static_cast<std::size_t>(value));
}

/// The case among `cases` whose rawValue() is exactly this text.
template <class Cases>
std::optional<typename Cases::value_type> fromRawValue(const Cases& cases, std::string_view text) {
    for (const auto candidate : cases)
        if (rawValue(candidate) == text)
            return candidate;
    return std::nullopt;
}

} // namespace qm
