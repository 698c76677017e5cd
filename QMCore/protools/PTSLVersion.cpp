#include "QMCore/protools/PTSLVersion.h"

#include <fmt/core.h>

#include <array>

namespace qm {

std::string PTSLVersion::description() const {
    return fmt::format("{}.{}.{}", major, minor, revision);
}

std::string PTSLVersion::release() const {
    // The service counted its own versions until it took the numbers of the releases.
    constexpr std::array earlyReleases{"2022.12–2023.9", "2023.12", "2024.03", "2024.06", "2024.10"};
    if (major >= 1 && major <= std::ssize(earlyReleases))
        return earlyReleases[major - 1];
    if (major < 2025)
        return "PTSL " + description();
    return revision > 0 ? description() : fmt::format("{}.{}", major, minor);
}

} // namespace qm
