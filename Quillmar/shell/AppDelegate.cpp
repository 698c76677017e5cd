/*
 * Starts the application and joins the engine to the menu, the hot keys and the windows. The
 * launch runs in a fixed order: the questions that can end it come before the hot keys and the
 * status item, and the engine is switched on after those. From then on an engine change comes back
 * through one callback, which updates the icon, the hot keys and an existing settings window. Menu
 * entries and hot keys lead to the methods here, which make their windows when first needed.
 */
#include "Quillmar/shell/AppDelegate.h"

#include "QMCore/model/FirstRun.h"
#include "QMCore/support/Addresses.h"
#include "Quillmar/shell/AboutPanel.h"
#include "Quillmar/shell/Alert.h"
#include "Quillmar/shell/LicenseAgreement.h"
#include "Quillmar/shell/Look.h"
#include "Quillmar/shell/MoveToApplications.h"

#include <fmt/core.h>

namespace qm {
namespace {

constexpr double updatesNoteDelay = 2;

// Looks for traces of earlier use: Getting Started shown, the agreement accepted, or settings
// stored.
bool isFirstLaunch(const UserDefaults& defaults) {
    return GettingStarted::showsAtLaunch({.shownBefore = defaults.flag(GettingStarted::shownKey),
                                          .agreedBefore = defaults.value(LicenseAgreement::acceptedKey).has_value(),
                                          .hasSettings = defaults.value(AppSettings::key).has_value()});
}

} // namespace

// Whether this is the first launch is settled during construction, because the launch itself goes
// on to write some of the keys it is judged by.
AppDelegate::AppDelegate(const Dependencies& dependencies)
    : dependencies(dependencies), launchedAt(services.clock.uptime()), firstLaunch(isFirstLaunch(services.defaults)),
      window(dependencies.windows, dependencies.player),
      engine({.services = services,
              .peers = dependencies.peers,
              .window = window,
              .panels = {placeBanner, waitBanner, linkBanner, updatesBanner},
              .repo = devRepo(services.bundle, services.places, services.files)}),
      logs({services.scheduler, services.clock, services.files, services.defaults, services.system, services.opener,
            dependencies.archiver, dependencies.http, services.places, services.bundle},
           engine.log(), [this] { engine.noteLogPacked(); }) {}

// The first folder that holds watcher/ptsl_read.py wins: the one named in the bundle, then the
// checkout, then the current folder. A named folder without that file is passed over, and with no
// match the result is empty.
std::optional<Path> AppDelegate::devRepo(const host::Bundle& bundle, const host::Places& places,
                                         const host::FileSystem& files) {
    const std::optional<std::string> named = bundle.text("QMDevRepoPath");
    for (const std::optional<Path>& candidate :
         {named ? std::optional(Path(*named)) : std::nullopt, places.checkout, std::optional(places.currentFolder)})
        if (candidate && files.exists(*candidate / "watcher/ptsl_read.py"))
            return candidate;
    return std::nullopt;
}

void AppDelegate::applicationDidFinishLaunching() {
    // Comes before makeStatusItem(), which is handed the update keeper.
    startUpdates();
    if (MoveToApplications::offerIfNeeded(services, std::ref(engine.log())))
        return quit();
    connectEngine();
    // A refusal quits before hot keys, status item and login item are set up, and before the
    // engine is switched on.
    if (!LicenseAgreement::ensureAccepted(services, std::ref(engine.log())))
        return quit();
    connectHotKeys();
    makeStatusItem();
    addLoginItemOnce();
    engine.log()("LAUNCH · following (running means following; Bypass steps aside, Quit stops)");
    engine.setOn(true);
    refreshIcon();
    showUpdatesNoteOnce();
    if (firstLaunch)
        greetNewUser();
}

// A reopen soon after the launch is logged and otherwise ignored. The time is measured by uptime,
// so setting the system's clock doesn't disturb it.
void AppDelegate::applicationShouldHandleReopen() {
    const double sinceLaunch = services.clock.uptime() - launchedAt;
    if (!GettingStarted::showsOnReopen(sinceLaunch))
        return engine.log()(fmt::format(
            "LAUNCH · \"opened again\" {:.1f} s after the launch (macOS's own reopen): Getting Started not shown",
            sinceLaunch));
    engine.log()("LAUNCH · opened again while running: Getting Started shown");
    showGettingStarted();
}

// The engine is shut down first, while the application is still there to let it finish.
void AppDelegate::quit() {
    engine.shutdown();
    dependencies.terminate();
}

// Without an updater the keeper stays null, and the menu, the settings and the updates note are
// given or find no updates.
void AppDelegate::startUpdates() {
    if (!dependencies.updater)
        return;
    updates = std::make_unique<UpdateKeeper>(*dependencies.updater);
    updates->log = std::ref(engine.log());
    updates->onChange = [this] { refreshIcon(); };
    engine.log()(fmt::format("UPDATES · {}", logWords(updates->choice())));
}

void AppDelegate::connectEngine() {
    engine.setOnChange(lifetime.guard([this] {
        refreshIcon();
        // This is how a shortcut recorded in the settings takes effect: the edit changes the
        // engine's settings, and its report brings them here. It runs for other changes too.
        hotKeys.registerShortcuts(engine.settings().shortcuts);
        if (settingsWindow)
            settingsWindow->engineChanged();
    }));
    engine.setMenuBarIcon([this] { return iconFrame(); });
}

void AppDelegate::connectHotKeys() {
    // Set before registering, so that a key pressed right away finds its handler.
    hotKeys.onAction = [this](HotKeys::Action action) { perform(action); };
    hotKeys.registerShortcuts(engine.settings().shortcuts);
}

void AppDelegate::makeStatusItem() {
    presence.emplace(engine, services, dependencies.windows, updates.get(),
                     StatusMenu::Actions{.openAccessibility = [this] { openAccessibility(); },
                                         .openSettings = [this] { openSettings(); },
                                         .showGettingStarted = [this] { showGettingStarted(); },
                                         .sendLog = [this] { logs.sendLog(); },
                                         .showLog = [this] { logs.showLog(); },
                                         .openChangelog = [this] { openChangelog(); },
                                         .about = [this] { about(); },
                                         .quit = [this] { quit(); }});
}

// A failure is logged and doesn't hold up the launch.
void AppDelegate::addLoginItemOnce() {
    if (!OpenAtLogin::addOnFirstLaunch(services.places.canonical(services.bundle.path).string(), services.defaults))
        return;
    const Result<> added = dependencies.loginItem.add();
    engine.log()(added ? "LOGIN ITEM added (first launch from Applications)"
                       : "LOGIN ITEM not added: " + added.error().description);
}

// There are three outcomes. Without updates, or once shown, nothing happens. Where the note
// doesn't apply at this launch, it is marked as shown and won't come up later. Otherwise it is
// tried after 2 seconds and marked only if the engine did show it, so a failed try is repeated at
// the next launch.
void AppDelegate::showUpdatesNoteOnce() {
    if (!updates || services.defaults.flag(UpdatesNote::shownKey))
        return;
    if (!UpdatesNote::showsAtLaunch(firstLaunch, updates->choice()))
        return services.defaults.set(UpdatesNote::shownKey, true);
    services.scheduler.main().postAfter(updatesNoteDelay, lifetime.guard([this] {
        if (engine.showUpdatesNote())
            services.defaults.set(UpdatesNote::shownKey, true);
    }));
}

void AppDelegate::greetNewUser() {
    // Marked before the window appears, so quitting early doesn't bring the greeting back at the
    // next launch.
    services.defaults.set(GettingStarted::shownKey, true);
    engine.log()("LAUNCH · first launch: Getting Started shown");
    // Posted, so that the launch finishes before the window opens.
    services.scheduler.main().post(lifetime.guard([this] { showGettingStarted(); }));
}

// Updates and the engine can report a change before the status item exists; there is no icon to
// refresh then.
void AppDelegate::refreshIcon() {
    if (presence)
        presence->refreshIcon();
}

std::optional<BottomLeftRect> AppDelegate::iconFrame() const {
    return presence ? presence->iconFrame() : std::nullopt;
}

void AppDelegate::perform(HotKeys::Action action) {
    switch (action) {
    case HotKeys::Action::videoPlacement:
        // Flipped inside the engine's own record, so it starts from the placement in force.
        // Anything but front becomes front.
        return engine.update([](AppSettings& settings) {
            settings.placement =
                settings.placement == VideoPlacement::front ? VideoPlacement::behind : VideoPlacement::front;
        });
    case HotKeys::Action::bypass:
        return engine.setBypass(!engine.bypassed());
    case HotKeys::Action::onOff:
        return;
    case HotKeys::Action::hidePicture:
        return engine.setHidden(!engine.hidden());
    case HotKeys::Action::clearSend:
        return engine.clearSend();
    case HotKeys::Action::openSettings:
        return openSettings();
    }
}

// Made once and kept, so the update keeper is handed over a single time; startUpdates() has run by
// then.
void AppDelegate::openSettings() {
    if (!settingsWindow)
        settingsWindow.emplace(SettingsServices{.engine = engine,
                                                .hotKeys = hotKeys,
                                                .defaults = services.defaults,
                                                .loginItem = dependencies.loginItem,
                                                .updates = updates.get()});
    settingsWindow->open();
}

void AppDelegate::showGettingStarted() {
    if (gettingStarted)
        return gettingStarted->bringForward();
    gettingStarted.emplace(
        services,
        GettingStartedWindow::Calls{
            .movie = [this] { return engine.movieInUse().movie().has_value(); },
            .sent = [this] { return engine.isFollowing() || services.defaults.flag(GettingStarted::sentKey); },
            .allowAccessibility = [this] { openAccessibility(); },
            .openSettings = [this] { openSettings(); }});
    gettingStarted->onClose = [this] {
        // The window is still inside its own closing when this is called, so destroying it is left
        // to a later turn of the main queue. Until then gettingStarted is still set.
        services.scheduler.main().post(lifetime.guard([this] { gettingStarted.reset(); }));
    };
    gettingStarted->show(iconFrame());
}

void AppDelegate::openAccessibility() {
    const Alert alert{
        .title = "Allow Accessibility",
        .text = "Quillmar reads where RX and SpectraLayers are playing through macOS Accessibility. It only reads; it "
                "never clicks or types in them.\n\n"
                "Open System Settings and switch Quillmar on in the list.\n\n"
                "If it's already switched on and this menu still asks, macOS is holding a permission from an earlier "
                "copy of the app. \"It's Already On\" clears that old permission and asks again; then switch Quillmar "
                "on once more. If the menu still asks after that, quit Quillmar and open it again.",
        .buttons = {"Open System Settings", "It's Already On", "Cancel"}};
    // The numbers follow the order of the titles above: 0 opens System Settings and 1 resets the
    // permission. Cancel is 2, which Escape and closing the window give too, and does nothing.
    const std::size_t button = alert.run().button;
    if (button == 0)
        services.opener.openAddress(host::Opener::accessibilityPane);
    else if (button == 1)
        engine.resetAccessibility();
}

void AppDelegate::openChangelog() {
    services.opener.openAddress(fmt::format("{}#changelog", addresses::website));
}

// Kept after it is closed, so a second call brings the same panel forward.
void AppDelegate::about() {
    if (!aboutPanel)
        aboutPanel = std::make_unique<AboutPanel>(services.bundle, dependencies.libraries);
    Look::bringForward(*aboutPanel);
}

} // namespace qm
