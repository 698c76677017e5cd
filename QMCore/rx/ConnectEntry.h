#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

/// One file in the listing of a transfer folder.
struct ConnectEntry {
    std::string name;
    std::int64_t size = 0;
    /// Seconds since 1970. Only ever compared with another modification time, never with a clock.
    double modified = 0;
    /// Whether the file starts as RF64; absent when that wasn't determined.
    std::optional<bool> rf64 = std::nullopt;

    bool operator==(const ConnectEntry&) const = default;
};

} // namespace qm
