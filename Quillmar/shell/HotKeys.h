#pragma once

#include "QMCore/model/AppSettings.h"
#include "QMCore/model/HotKeyAction.h"
#include "QMHost/HotKeyService.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace qm {

/// Keeps the user's global shortcuts registered with the system, and turns each press into its action. Main queue only.
class HotKeys {
public:
    using Action = HotKeyAction;

    explicit HotKeys(host::HotKeyService& service) : service(service) {}
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    std::function<void(Action)> onAction;

    /// Makes the registrations match; costs nothing when they do.
    void registerShortcuts(const AppSettings::Shortcuts& shortcuts);
    /// Lets go of every combination until resume(), so that the keys reach our own window. Meanwhile
    /// registerShortcuts() only notes what is wanted.
    void release();
    void resume();

    /// The actions whose combination the system refused at the last registration.
    const std::set<Action>& unavailable() const { return unavailable_; }
    /// For the shortcut recorder; see HotKeyService::keyCode.
    std::optional<std::uint16_t> keyCode(std::uint32_t scanCode) const { return service.keyCode(scanCode); }

private:
    void registerWanted();
    void fire(Action action) const;

    host::HotKeyService& service;
    std::set<Action> unavailable_;
    std::vector<Subscription> refs;
    AppSettings::Shortcuts wanted;
    /// What was registered last; absent after release().
    std::optional<AppSettings::Shortcuts> active;
    bool released = false;
};

} // namespace qm
