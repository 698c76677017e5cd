#pragma once

#include "QMCore/support/Result.h"

#include <stdexcept>
#include <type_traits>

namespace qm::testing {

/// The value of a step that a test relies on; a failure throws, which fails the test.
template <class T>
T must(Result<T> result) {
    if (!result)
        throw std::runtime_error(result.error().description);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

template <class T>
T must(std::optional<T> value) {
    if (!value)
        throw std::runtime_error("a value is absent");
    return std::move(*value);
}

} // namespace qm::testing
