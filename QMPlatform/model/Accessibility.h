#pragma once

#include "QMHost/AccessibilityService.h"
#include "QMHost/Workspace.h"

#include <optional>
#include <string>

/// Whether we may read other applications. The plain `isTrusted` and `requestTrust` are the service's own.
namespace qm::Accessibility {

/// The code of a harmless trial read of the Dock, else of the Finder; absent when neither runs.
std::optional<host::AXError> probe(host::AccessibilityService& service, const host::Workspace& workspace);
bool canRead(host::AccessibilityService& service, const host::Workspace& workspace);
/// Forgets the user's answer for our bundle identifier and asks again; tells whether the reset worked. Blocks.
bool resetAndAsk(host::AccessibilityService& service, const std::optional<std::string>& bundleID);

} // namespace qm::Accessibility
