#pragma once

namespace qm {

namespace host {
class LoginItem;
}
class FollowEngine;
class HotKeys;
class UpdateKeeper;
class UserDefaults;

/// What the settings pages show and change. All of it outlives them.
struct SettingsServices {
    FollowEngine& engine;
    HotKeys& hotKeys;
    UserDefaults& defaults;
    host::LoginItem& loginItem;
    /// Null when the bundle names no update feed.
    UpdateKeeper* updates = nullptr;
};

} // namespace qm
