/*
 * Holds the notice's window behind a type that is only declared here, so code that includes this
 * header doesn't depend on how the window is built.
 */
#pragma once

#include "QMPlatform/follow/NoticePanel.h"
#include "QMPlatform/follow/WindowServices.h"

#include <memory>

namespace qm {

/// The notice as a rounded, dark window, made when it is first shown.
class ProxyWaitBanner final : public NoticePanel {
public:
    explicit ProxyWaitBanner(const WindowServices& services);
    // Declared here and defined where Window is complete, since a unique_ptr can't delete an
    // incomplete type.
    ~ProxyWaitBanner() override;

    void show(const std::string& title, const std::optional<std::string>& detail, const BottomLeftRect& frame,
              host::WindowLevel level, host::WindowBehavior behavior) override;
    void hide() override;
    bool isVisible() const override;
    bool closable() const override { return closable_; }
    void setClosable(bool closable) override;

private:
    class Window;

    void make();

    // The struct is copied but its members are references, so the host's objects must outlive the
    // banner.
    const WindowServices services;
    std::unique_ptr<Window> window;
    bool closable_ = true;
};

} // namespace qm
