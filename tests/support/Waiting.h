#pragma once

#include <functional>

namespace qm::testing {

/// Long enough for a loaded machine under a sanitizer; a passing test never waits it out.
inline constexpr double patience = 30;

/// Waits until the condition holds, and tells whether it did in time. On the main thread of a Qt application the
/// main queue runs meanwhile.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, double seconds = patience);

/// Lets real time pass, running the main queue likewise: for playing and measuring, never for awaiting a result.
void letTimePass(double seconds);

} // namespace qm::testing
