#pragma once

#include "QMCore/support/Result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm::host {

/// Why a movie couldn't be opened, read or written.
struct MediaError {
    /// Who says so, and by which number.
    std::string domain;
    std::int64_t code = 0;
    std::string description;
    /// The system's error behind it, numbered as in Posix.h.
    std::optional<int> posix = std::nullopt;

    Error plain() const { return {description, posix}; }
    bool operator==(const MediaError&) const = default;
};

template <class T = void>
using MediaResult = Result<T, MediaError>;

} // namespace qm::host
