#pragma once

#include "QMHost/Libraries.h"
#include "QMHost/LoginItem.h"
#include "QMPlatform/follow/FollowPlayerWindow.h"
#include "Quillmar/sendlog/SendLogFlow.h"
#include "Quillmar/settings/SettingsWindow.h"
#include "Quillmar/shell/GettingStartedWindow.h"
#include "Quillmar/shell/HotKeys.h"
#include "Quillmar/shell/MenuBarPresence.h"
#include "Quillmar/shell/UpdateKeeper.h"

#include <functional>
#include <memory>
#include <optional>

namespace qm {

/// The application: it owns the engine, the status item and the windows for the whole run, starts them in order,
/// and carries out what leads from one to another. Main queue only.
class AppDelegate {
public:
    /// All of it lives as long as the process.
    struct Dependencies {
        EngineHost services;
        WindowServices windows;
        PeerFactory& peers;
        host::Player& player;
        host::HotKeyService& hotKeys;
        host::LoginItem& loginItem;
        host::Archiver& archiver;
        host::HttpClient& http;
        /// Null when the bundle names no update feed.
        host::Updater* updater = nullptr;
        host::Libraries libraries;
        /// Ends the process.
        std::function<void()> terminate;
    };

    /// Makes the engine, which stays Off until the launch is finished.
    explicit AppDelegate(const Dependencies& dependencies);

    /// The development checkout that the bundle, the environment or the current folder names.
    static std::optional<Path> devRepo(const host::Bundle& bundle, const host::Places& places,
                                       const host::FileSystem& files);

    void applicationDidFinishLaunching();
    /// The user has opened the application while it runs.
    void applicationShouldHandleReopen();
    void quit();

private:
    void startUpdates();
    void connectEngine();
    void connectHotKeys();
    void makeStatusItem();
    void addLoginItemOnce();
    void showUpdatesNoteOnce();
    void greetNewUser();
    void refreshIcon();
    std::optional<BottomLeftRect> iconFrame() const;

    void perform(HotKeys::Action action);
    void openSettings();
    void showGettingStarted();
    void openAccessibility();
    void openChangelog();
    void about();

    const Dependencies dependencies;
    const EngineHost& services = dependencies.services;
    const double launchedAt;
    /// Settled before the engine can have stored anything.
    const bool firstLaunch;

    FollowPlayerWindow window;
    ProxyWaitBanner placeBanner{dependencies.windows};
    ProxyWaitBanner waitBanner{dependencies.windows};
    ProxyWaitBanner linkBanner{dependencies.windows};
    ProxyWaitBanner updatesBanner{dependencies.windows};
    FollowEngine engine;
    SendLogFlow logs;
    HotKeys hotKeys{dependencies.hotKeys};

    std::unique_ptr<UpdateKeeper> updates;
    std::optional<MenuBarPresence> presence;
    std::optional<SettingsWindow> settingsWindow;
    std::optional<GettingStartedWindow> gettingStarted;
    std::unique_ptr<QWidget> aboutPanel;
    Lifetime lifetime;
};

} // namespace qm
