/*
 * Asks for the attribute one element at a time; implementations that can send the messages
 * together override this to share the wait.
 */
#include "QMHost/AccessibilityService.h"

#include "QMCore/support/Collections.h"

namespace qm::host {

std::vector<AXResult<AXValue>> AccessibilityService::attributeOfEach(const std::vector<AXElement>& elements,
                                                                     std::string_view name) {
    return mapped(elements, [&](const AXElement& element) { return attribute(element, name); });
}

} // namespace qm::host
