#pragma once

#include <optional>
#include <string>

namespace qm {

/// One tab of a send to Acoustica.
struct AcousticaTab {
    double seconds = 0;
    /// The name of its transfer file.
    std::optional<std::string> file = std::nullopt;

    bool operator==(const AcousticaTab&) const = default;
};

} // namespace qm
