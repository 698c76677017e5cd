#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// The name of an RX Connect transfer file, such as "Mix 3 [rx-connect] 2 captured.wav".
struct ConnectFileName {
    enum class Kind {
        captured, ///< From Pro Tools to RX: a tab of a send.
        ready     ///< From RX to Pro Tools: a tab of a send-back, or the copy that RX writes as it loads a tab.
    };

    std::string host;
    /// 1 or more.
    std::int64_t tab = 1;
    Kind kind = Kind::captured;

    /// Absent for every file that is no transfer file.
    static std::optional<ConnectFileName> parse(std::string_view fileName);

    std::string fileName() const;
    /// The file name of the same tab's other kind.
    std::string counterpart() const;

    bool operator==(const ConnectFileName&) const = default;
};

std::string_view rawValue(ConnectFileName::Kind kind);

} // namespace qm
