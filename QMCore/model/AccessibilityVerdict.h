#pragma once

#include <cstdint>
#include <optional>

namespace qm::AccessibilityVerdict {

/// The error code of a disabled interface.
inline constexpr std::int32_t refused = -25211;

/// The system's trust flag can be stale either way, so a trial read, when there was one, has the last word.
constexpr bool readable(bool trusted, std::optional<std::int32_t> probe) {
    return probe == 0 || (trusted && probe != refused);
}

} // namespace qm::AccessibilityVerdict
