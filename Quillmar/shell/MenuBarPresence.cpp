/*
 * Feeds the engine's state to the status icon and decides when the proxy banner shows. Pointer
 * moves, the menu's opening and refreshIcon() all lead to refreshHover(), which judges the whole
 * situation afresh, so their order doesn't matter.
 */
#include "Quillmar/shell/MenuBarPresence.h"

#include "QMCore/proxies/ProxyWait.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

namespace qm {

// The callbacks hold `this`, so the object must stay at its address. The defaults observer is
// declared last: it is made once cueStyle has its value, and destroyed before the members that
// defaultsChanged() uses.
MenuBarPresence::MenuBarPresence(FollowEngine& engine, const EngineHost& services, const WindowServices& windows,
                                 const UpdateKeeper* updates, StatusMenu::Actions actions)
    : engine(engine), services(services), updates(updates), item(StatusItem::make(windows)), hoverPanel(windows),
      menu(engine, services, updates, std::move(actions)), cueStyle(storedCueStyle(services.defaults)),
      defaultsObserver(services.defaults.onChange([this] { defaultsChanged(); })) {
    hoverPanel.setClosable(false);
    item->onClick = [this] { menu.open(iconFrame()); };
    item->onHover = [this](bool over) {
        hovering = over;
        refreshHover();
    };
    menu.onOpenChanged = [this](bool open) {
        item->setHighlighted(open);
        // Closing refreshes nothing here; the banner can return with the next hover event or
        // refreshIcon().
        if (open)
            refreshHover();
    };
}

void MenuBarPresence::refreshIcon() {
    item->show(StatusIcon::of({.state = engine.state(),
                               .bypassed = engine.bypassed(),
                               .statusText = engine.statusText(),
                               .proxyFraction = engine.proxyFlow().runningFraction(),
                               .update = updates ? updates->found() : std::nullopt,
                               .updateSeen = updates && updates->seen(),
                               .menuBarCue = engine.settings().menuBarCue,
                               .cue = engine.cue().shown(),
                               .cueStyle = cueStyle}));
    refreshHover();
}

void MenuBarPresence::refreshHover() {
    const std::optional<double> fraction = engine.proxyFlow().runningFraction();
    // The test on the fraction is whether there is one, so a proxy at 0 counts as running.
    const bool due = hovering && !menu.isOpen() && fraction && !engine.notices().anyVisible();
    const std::optional<BottomLeftRect> frame = due ? hoverFrame() : std::nullopt;
    if (!frame)
        return hoverPanel.hide();
    hoverPanel.show(ProxyWait::title(fraction), hoverDetail(), *frame, host::statusWindowLevel,
                    host::joinsAllDesktops | host::stationary | host::ignoresCycle | host::fullScreenAuxiliary);
}

// Absent when the icon has no frame or its centre lies on no screen; refreshHover() then hides the
// banner.
std::optional<BottomLeftRect> MenuBarPresence::hoverFrame() const {
    const auto icon = iconFrame();
    const auto screen = icon ? services.desktop.screenAt(icon->center()) : std::nullopt;
    return screen ? std::optional(ProxyWait::frameBelow(*icon, screen->visibleFrame, ProxyWait::width)) : std::nullopt;
}

std::string MenuBarPresence::hoverDetail() const {
    std::vector<std::string> parts;
    if (const auto timeLeft = ProxyWait::timeLeft(engine.proxyFlow().proxySecondsLeft()))
        parts.push_back(capitalized(*timeLeft));
    if (const auto plan = engine.proxies().runningPlan())
        parts.push_back(plan->movie.name());
    // With both parts known they are joined by a dot, and one alone stands without it.
    return parts.empty() ? "Made in the background." : join(parts, " · ");
}

void MenuBarPresence::defaultsChanged() {
    const auto stored = storedCueStyle(services.defaults);
    // The notification doesn't say what changed, so this keeps other settings from redrawing the
    // icon.
    if (stored != cueStyle) {
        cueStyle = stored;
        refreshIcon();
    }
}

} // namespace qm
