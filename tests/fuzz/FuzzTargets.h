#pragma once

#include <span>
#include <string_view>

namespace qm::testing {

/// Hands bytes to one parser of outside input, and what comes out to the code that uses it next.
struct FuzzTarget {
    /// Also the name of its folder in `inputs`.
    std::string_view name;
    /// Throws std::logic_error when a result breaks a promise that callers rely on.
    void (*run)(std::string_view bytes);
};

std::span<const FuzzTarget> fuzzTargets();

} // namespace qm::testing
