#pragma once

#include "QMPlatform/follow/WindowServices.h"
#include "Quillmar/shell/StatusIcon.h"

#include <functional>
#include <memory>
#include <optional>

namespace qm {

/// The application's icon by the clock.
class StatusItem {
public:
    std::function<void()> onClick = [] {};
    /// The pointer has come onto it, or left it.
    std::function<void(bool hovering)> onHover = [](bool) {};

    /// In the system tray where there is one that tells where its icons are, since notices go under the icon.
    /// Otherwise a small window of our own at the top right.
    static std::unique_ptr<StatusItem> make(const WindowServices& services);
    virtual ~StatusItem() = default;

    virtual void show(const StatusIcon& icon) = 0;
    /// While its menu is open.
    virtual void setHighlighted(bool highlighted) = 0;
    virtual std::optional<BottomLeftRect> frame() const = 0;
};

} // namespace qm
