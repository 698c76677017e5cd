#pragma once

#include "QMPlatform/follow/ProxyWaitBanner.h"
#include "Quillmar/shell/StatusItem.h"
#include "Quillmar/shell/StatusMenu.h"

namespace qm {

/// All that shows of the application between sends: the status item, its menu, and the banner that tells of a proxy
/// being made while the pointer rests on the icon.
class MenuBarPresence {
public:
    /// `updates` is null when the bundle names no update feed.
    MenuBarPresence(FollowEngine& engine, const EngineHost& services, const WindowServices& windows,
                    const UpdateKeeper* updates, StatusMenu::Actions actions);

    void refreshIcon();
    std::optional<BottomLeftRect> iconFrame() const { return item->frame(); }

private:
    void refreshHover();
    std::optional<BottomLeftRect> hoverFrame() const;
    std::string hoverDetail() const;
    void defaultsChanged();

    FollowEngine& engine;
    const EngineHost services;
    const UpdateKeeper* const updates;
    std::unique_ptr<StatusItem> item;
    ProxyWaitBanner hoverPanel;
    StatusMenu menu;
    bool hovering = false;
    CueStyle cueStyle;
    Subscription defaultsObserver;
};

} // namespace qm
