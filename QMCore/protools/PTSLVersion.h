#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace qm {

/// A version of PTSL, Pro Tools' scripting service.
struct PTSLVersion {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t revision = 0;

    /// From this version on, the options that ask for samples have their newer wording.
    static const PTSLVersion samplesRenamed;

    /// Such as "2025.6.0".
    std::string description() const;
    /// The name of the Pro Tools release that speaks it.
    std::string release() const;

    auto operator<=>(const PTSLVersion&) const = default;
};

inline constexpr PTSLVersion PTSLVersion::samplesRenamed{2025, 6, 0};

} // namespace qm
