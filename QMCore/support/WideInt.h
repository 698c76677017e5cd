#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace qm {

/// Holds the product of any two 64-bit integers, for exact arithmetic whose result alone has to fit.
__extension__ using WideInt = __int128;

/// What doesn't fit gives the nearest limit.
constexpr std::int64_t saturatingNarrow(WideInt value) {
    using Limits = std::numeric_limits<std::int64_t>;
    return static_cast<std::int64_t>(std::clamp<WideInt>(value, Limits::min(), Limits::max()));
}

constexpr std::optional<std::int64_t> checkedNarrow(WideInt value) {
    const std::int64_t narrow = saturatingNarrow(value);
    return narrow == value ? std::optional(narrow) : std::nullopt;
}

} // namespace qm
