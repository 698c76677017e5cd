#pragma once

#include "QMCore/support/Json.h"
#include "QMHost/AccessibilityService.h"

#include <optional>
#include <string_view>

/// What both ends of docs/peer-protocol.md share.
namespace qm::host::PeerProtocol {

inline constexpr std::string_view socketSuffix = ".sock";
inline constexpr std::string_view announcementSuffix = ".json";

Json encoded(const AXValue& value);
/// The elements in it count as reached through `asked`.
std::optional<AXValue> decoded(const Json& value, const AXElement& asked);

} // namespace qm::host::PeerProtocol
