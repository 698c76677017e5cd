#pragma once

#include <tl/expected.hpp>

#include <optional>
#include <string>
#include <utility>

namespace qm {

/// A failure in words fit for the log, with the system's error number when one caused it.
struct Error {
    std::string description;
    /// Numbered as macOS numbers them on every system; see Posix.h.
    std::optional<int> posix = std::nullopt;

    bool operator==(const Error&) const = default;
};

template <class T = void, class E = Error>
using Result = tl::expected<T, E>;

inline tl::unexpected<Error> fail(std::string description, std::optional<int> posix = std::nullopt) {
    return tl::unexpected(Error{std::move(description), posix});
}

/// Fails with an error value: one of the caller's own type, or one handed on from another result.
template <class E>
tl::unexpected<E> failWith(E error) {
    return tl::unexpected<E>(std::move(error));
}

template <class T, class E>
std::optional<T> toOptional(Result<T, E> result) {
    return result ? std::optional<T>(std::move(*result)) : std::nullopt;
}

} // namespace qm
