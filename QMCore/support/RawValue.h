#pragma once

#include <optional>
#include <string_view>

namespace qm {

/// The case among `cases` whose rawValue() is exactly this text.
template <class Cases>
std::optional<typename Cases::value_type> fromRawValue(const Cases& cases, std::string_view text) {
    for (const auto candidate : cases)
        if (rawValue(candidate) == text)
            return candidate;
    return std::nullopt;
}

} // namespace qm
