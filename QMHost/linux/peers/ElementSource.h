#pragma once

#include "QMHost/AccessibilityService.h"

namespace qm::host {

/// An application's own interface, with the answer to each kind of Accessibility message. Handle 0 is the application.
class ElementSource {
public:
    virtual ~ElementSource() = default;

    virtual AXResult<AXValue> attribute(std::uint64_t handle, std::string_view name) const = 0;
    virtual AXResult<std::int64_t> childCount(std::uint64_t handle) const = 0;
    virtual AXResult<std::vector<AXElement>> children(std::uint64_t handle, std::int64_t first,
                                                      std::int64_t count) const = 0;
    virtual AXResult<AXElement> elementAt(TopLeftPoint point) const = 0;
    virtual AXResult<> press(std::uint64_t handle) = 0;
};

} // namespace qm::host
