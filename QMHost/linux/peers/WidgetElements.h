#pragma once

#include "QMHost/linux/peers/ElementSource.h"

namespace qm::host {

/// This process's own showing windows, menus and controls, as Qt's accessibility knows them and under macOS's names.
/// Main thread only.
class WidgetElements final : public ElementSource {
public:
    AXResult<AXValue> attribute(std::uint64_t handle, std::string_view name) const override;
    AXResult<std::int64_t> childCount(std::uint64_t handle) const override;
    AXResult<std::vector<AXElement>> children(std::uint64_t handle, std::int64_t first,
                                              std::int64_t count) const override;
    AXResult<AXElement> elementAt(TopLeftPoint point) const override;
    /// Answers before the control acts, since that may open an alert.
    AXResult<> press(std::uint64_t handle) override;
};

} // namespace qm::host
