/*
 * Finds out by a trial read whether other applications can be read, and renews the user's
 * permission. The trial's outcome is weighed together with the service's own trust answer.
 */
#include "QMPlatform/model/Accessibility.h"

#include "QMCore/model/AccessibilityVerdict.h"
#include "QMPlatform/model/AX.h"

namespace qm::Accessibility {

std::optional<host::AXError> probe(host::AccessibilityService& service, const host::Workspace& workspace) {
    // The first one that runs decides, even when its read fails; the Finder is tried only if the
    // Dock isn't running.
    for (const std::string_view bundleID : {"com.apple.dock", "com.apple.finder"})
        if (const auto system = workspace.application(bundleID)) {
            const auto role =
                service.attribute(host::AXElement::application(system->pid, AX::messagingTimeout), "AXRole");
            return role ? host::axError::success : role.error();
        }
    return std::nullopt;
}

bool canRead(host::AccessibilityService& service, const host::Workspace& workspace) {
    const bool trusted = service.isTrusted();
    return AccessibilityVerdict::readable(trusted, probe(service, workspace));
}

bool resetAndAsk(host::AccessibilityService& service, const std::optional<std::string>& bundleID) {
    if (!bundleID)
        return false;
    const Result<bool> reset = service.resetTrust(*bundleID);
    if (!reset)
        return false;
    // Reached also when the reset worked but gave false: the user is asked all the same, and the
    // caller gets false.
    service.requestTrust();
    return *reset;
}

} // namespace qm::Accessibility
