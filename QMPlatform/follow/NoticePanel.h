#pragma once

#include "QMCore/support/Geometry.h"
#include "QMHost/WindowLevel.h"

#include <functional>
#include <optional>
#include <string>

namespace qm {

/// A small floating notice with a title, a detail line and a close button. It never takes the focus by itself (the
/// keyboard can be brought to its close button), and decides nothing about what to say or where. Main queue only.
class NoticePanel {
public:
    /// The usual size, in points.
    static constexpr double width = 380;
    static constexpr double height = 54;

    /// The user pressed the close button. The panel stays until it is hidden.
    std::function<void()> onClose;

    virtual ~NoticePanel() = default;

    /// A panel that shows already is updated in place.
    virtual void show(const std::string& title, const std::optional<std::string>& detail, const BottomLeftRect& frame,
                      host::WindowLevel level, host::WindowBehavior behavior) = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;

    /// Whether the close button shows. A panel without one at its first show() lets the pointer through for good.
    virtual bool closable() const = 0;
    virtual void setClosable(bool closable) = 0;
};

} // namespace qm
