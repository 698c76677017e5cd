#pragma once

#include <cstdint>
#include <variant>

namespace qm {

namespace spectraLayersNote {

/// Several transfers came at once through the one file, and can't be told apart.
struct ClipByClip {
    std::int64_t transfers = 0;

    bool operator==(const ClipByClip&) const = default;
};

/// A Bridge: Send, which adds a layer to the open tab.
struct BridgeSend {
    bool operator==(const BridgeSend&) const = default;
};

/// The transfer file was rewritten with no send.
struct UnclaimedWrite {
    bool operator==(const UnclaimedWrite&) const = default;
};

} // namespace spectraLayersNote

/// A transfer to SpectraLayers 12 that isn't followed.
using SpectraLayersNote =
    std::variant<spectraLayersNote::ClipByClip, spectraLayersNote::BridgeSend, spectraLayersNote::UnclaimedWrite>;

} // namespace qm
