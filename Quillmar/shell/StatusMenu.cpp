/*
 * Builds and opens the menu under the status icon. Each opening that gets past the first checks
 * throws the old rows away and asks the engine, the settings and the updater afresh, so rows hold
 * a picture of that moment; the exception is the row of a running proxy, which a timer refreshes
 * while the menu is open. The menu's own aboutToShow and aboutToHide signals keep menuOpen, the
 * timer and onOpenChanged in step. Actions run later, when a row is chosen, and then work on the
 * engine directly or through the callbacks given at construction.
 */
#include "Quillmar/shell/StatusMenu.h"

#include "QMCore/model/FirstRun.h"
#include "QMCore/support/Collections.h"
#include "QMPlatform/follow/Drawing.h"
#include "QMPlatform/model/ProcessMemory.h"
#include "Quillmar/engine/notices/BuildWords.h"
#include "Quillmar/shell/MoviePanel.h"
#include "Quillmar/shell/ProxyMenuView.h"

#include <QApplication>

#include <fmt/core.h>

namespace qm {
namespace {

constexpr double liveInterval = 0.25;
constexpr int liveProxyWidth = 300;
constexpr std::size_t movieSourceWidth = 84;
constexpr std::uint16_t keyCodeOfQ = 12;

} // namespace

// The first sample is taken here, so the first opening reports the use since construction.
StatusMenu::StatusMenu(FollowEngine& engine, const EngineHost& services, const UpdateKeeper* updates, Actions actions)
    : engine(engine), services(services), updates(updates), actions(std::move(actions)),
      menu("Quillmar", services.scheduler.main()), meterFrom(sampleProcessStats(services.system, services.clock)) {
    QObject::connect(&menu, &QMenu::aboutToShow, [this] { menuWillOpen(); });
    QObject::connect(&menu, &QMenu::aboutToHide, [this] { menuDidClose(); });
}

/// Whether it is shown is the menu's own to say: had its closing gone unnoticed, the menu would never open again.
void StatusMenu::open(const std::optional<BottomLeftRect>& icon) {
    // Visibility is asked before menuOpen, because rebuilding the rows of a menu on the screen
    // would pull them from under the user.
    if (menu.isVisible())
        return openedNothing("the menu is open already");
    if (!icon)
        return openedNothing("the icon has no place on the screen");
    // The flag is set but nothing is visible, so the closing is made up for here. The timer stops
    // and listeners hear false before they hear true again.
    if (menuOpen) {
        engine.log()("MENU · it had closed unnoticed; opened again");
        menuDidClose();
    }
    // The rows must be in place before openAt(), so that the menu opens with its present content.
    menuNeedsUpdate();
    menu.openAt(Drawing::toQt(*icon, services.desktop.firstScreenHeight()));
    if (menu.isVisible())
        return;
    // A pop-up that is already active is the one cause that can be named. It is logged by its
    // accessible name, or by its class name if it has none.
    if (const QWidget* popup = QApplication::activePopupWidget()) {
        const QString name = popup->accessibleName();
        openedNothing("another pop-up holds the pointer (" +
                      (name.isEmpty() ? std::string(popup->metaObject()->className()) : name.toStdString()) + ")");
    } else {
        openedNothing("the window system didn't show it");
    }
    // aboutToShow may have fired although nothing appeared. Without this the timer would go on and
    // isOpen() would stay true.
    if (menuOpen)
        menuDidClose();
}

void StatusMenu::openedNothing(std::string_view why) {
    engine.log()(fmt::format("MENU · a click on the icon opened nothing: {}", why));
}

void StatusMenu::menuNeedsUpdate() {
    // The menu owns the row, so the pointer is dropped before removeAll() can leave it dangling.
    liveProxy = nullptr;
    menu.removeAll();
    addUpdateRows();
    addStatusRows();
    addProxyRows();
    addRefusalRows();
    addPictureSourceRows();
    addHealthRows();
    menu.addSeparator();
    addSendRows();
    menu.addSeparator();
    addPictureRows();
    menu.addSeparator();
    addApplicationRows();
}

void StatusMenu::menuWillOpen() {
    menuOpen = true;
    onOpenChanged(true);
    // The timer belongs to the time the menu is open; menuDidClose() cancels it before it lets go
    // of the row that the timer refreshes.
    menuTimer = services.scheduler.main().every(liveInterval, [this] { refreshLiveProxy(); });
}

void StatusMenu::menuDidClose() {
    menuTimer.cancel();
    liveProxy = nullptr;
    menuOpen = false;
    onOpenChanged(false);
}

void StatusMenu::addUpdateRows() {
    // checkForUpdates() uses the updates pointer without a check, so a row that calls it may be
    // added only where the pointer isn't null, as here and in addApplicationRows().
    if (!updates || !updates->found())
        return;
    menu.add({.title = updates->found()->menuLine(), .action = [this] { checkForUpdates(); }});
    menu.addSeparator();
}

void StatusMenu::addStatusRows() {
    if (engine.runsFromTheDownload())
        menu.addLine(InstallPlace::menuLine);
    menu.addLine(engine.statusText());
    if (const auto outside = engine.outsideMovie())
        menu.addLine(outside->line);
    if (engine.lastNote())
        menu.addWrapped(*engine.lastNote());
}

void StatusMenu::addProxyRows() {
    // Without a running job a plain line is enough, and liveProxy stays null, which makes the
    // timer's ticks do nothing.
    if (!engine.proxyFlow().runningJob())
        return menu.addLine(engine.proxyFlow().proxyLine());
    liveProxy = new ProxyMenuView(liveProxyWidth);
    menu.addView(liveProxy);
    // Filled at once, so the row isn't blank until the first tick.
    refreshLiveProxy();
}

void StatusMenu::addRefusalRows() {
    for (const std::string& line : engine.sendsRefusedLines())
        menu.addWrapped(line);
    for (const auto& note : {engine.proxyFlow().proxyPlaceNote(), engine.proxyFlow().proxyElsewhereNote()})
        if (note)
            menu.addWrapped(*note);
    const std::vector<MovieAccess::Place> refused = engine.refusedPlaces();
    if (refused.empty())
        return;
    for (const std::string& note : MovieAccess::menuNotes(refused))
        menu.addWrapped(note);
    menu.add({.title = std::string(MovieAccess::menuAction), .action = [this] { openFilesAndFolders(); }});
}

void StatusMenu::addPictureSourceRows() {
    const PictureModes& modes = engine.modes();
    // The movie's source is named only while the application shows its own picture; with another
    // picture in use the line would mislead.
    if (const auto source = engine.movieInUse().movieSource(); source && modes.ownPictureInUse())
        menu.addWrapped(source->menuLine(), movieSourceWidth);
    for (const auto& line : {modes.videoSync.videoSyncLine(), modes.proToolsVideo.proToolsVideoLine()})
        if (line)
            menu.addLine(*line);
}

void StatusMenu::addHealthRows() {
    if (engine.accessibilityAllowed()) {
        menu.addLine("Accessibility: allowed");
    } else {
        menu.addLine("Accessibility: not allowed · your audio editor can't be read");
        menu.add({.title = "Allow Accessibility…", .action = actions.openAccessibility});
    }
    const ProcessStats now = sampleProcessStats(services.system, services.clock);
    // The exchange hands over the sample of the last build and stores the new one as the next
    // start. If the menu is built at minute 0 and again at minute 5, the second label covers those
    // five minutes.
    menu.addLine("This app: " + ProcessStats::label(std::exchange(meterFrom, now), now) + " (since last look)");
    if (engine.canRestoreSwap())
        menu.add({.title = "Restore Pro Tools' Video Window", .action = [this] { engine.restorePendingSwap(); }});
}

void StatusMenu::addSendRows() {
    menu.add({.title = "Bypass",
              .action = [this] { engine.setBypass(!engine.bypassed()); },
              .enabled = !engine.isOff(),
              .on = engine.bypassed(),
              .shortcut = shortcut(HotKeyAction::bypass)});
    // The row concerns our own video windows, so it is left out when Pro Tools' video or Video
    // Sync has the picture.
    if (!engine.settings().proToolsVideo && !engine.settings().driveVideoSync)
        menu.add({.title = engine.hidden() ? "Show Video Windows" : "Hide Video Windows",
                  .action = [this] { engine.setHidden(!engine.hidden()); },
                  .enabled = engine.isFollowing() && !engine.bypassed(),
                  .shortcut = shortcut(HotKeyAction::hidePicture)});
    menu.add({.title = "Clear This Send's Picture",
              .action = [this] { engine.clearSend(); },
              .enabled = engine.isFollowing(),
              .shortcut = shortcut(HotKeyAction::clearSend)});
}

void StatusMenu::addPictureRows() {
    const AppSettings& settings = engine.settings();
    const auto placing = [this](VideoPlacement placement) {
        // The returned action outlives this function, so it holds the placement by value. It edits
        // that one field and leaves the other settings alone.
        return [this, placement] { engine.update([placement](AppSettings& edited) { edited.placement = placement; }); };
    };
    // Pro Tools' video is asked first, so it is the one named if both settings are on. The
    // placement rows appear when neither is.
    if (settings.proToolsVideo) {
        menu.addLine("Picture: Pro Tools' video");
    } else if (settings.driveVideoSync) {
        menu.addLine("Picture: Video Sync");
    } else {
        menu.add({.title = "Video in Front",
                  .action = placing(VideoPlacement::front),
                  .on = settings.placement == VideoPlacement::front,
                  .shortcut = shortcut(HotKeyAction::videoPlacement)});
        menu.add({.title = "Video Behind (Modules on Top)",
                  .action = placing(VideoPlacement::behind),
                  .on = settings.placement == VideoPlacement::behind});
    }
    // The sizes act on the picture window, so the submenu is there only while that window is
    // visible.
    if (engine.window().isVisible())
        addSizeRows(menu.addSubmenu("Picture Size"));
    if (!engine.isOff() && engine.modes().ownPictureInUse())
        addMovieRows(menu.addSubmenu("Movie"));
}

void StatusMenu::addSizeRows(Menu& sizeMenu) {
    for (const ActionItem& item : engine.window().sizeMenu()) {
        if (item.followsSeparator)
            sizeMenu.addSeparator();
        sizeMenu.add({.title = item.title, .action = item.run, .enabled = item.enabled});
    }
}

void StatusMenu::addMovieRows(Menu& movieMenu) {
    for (const MovieMenuRow& row : engine.movieInUse().movieMenuRows()) {
        // Separators are rows of their own kind here, unlike the size items, which carry a flag
        // for a separator before them.
        if (std::holds_alternative<MovieMenuRow::Separator>(row.kind))
            movieMenu.addSeparator();
        else
            movieMenu.add(
                {.title = row.title, .action = movieAction(row.kind), .enabled = row.enabled, .on = row.checked});
    }
}

void StatusMenu::addApplicationRows() {
    menu.add({.title = "Settings…", .action = actions.openSettings, .shortcut = shortcut(HotKeyAction::openSettings)});
    menu.addSeparator();
    menu.add({.title = "Getting Started…", .action = actions.showGettingStarted});
    menu.add({.title = "Send Log…", .action = actions.sendLog});
    menu.add({.title = "Show Log in Finder", .action = actions.showLog});
    menu.addSeparator();
    // Without an updater the row is left out altogether; with one it stays visible and is greyed
    // while a check can't be started.
    if (updates)
        menu.add({.title = "Check for Updates…",
                  .action = [this] { checkForUpdates(); },
                  .enabled = updates->controller.canCheckForUpdates()});
    menu.add({.title = "Changelog…", .action = actions.openChangelog});
    menu.add({.title = "About Quillmar · build " + BuildWords::build(services.bundle), .action = actions.about});
    menu.addSeparator();
    menu.add(
        {.title = "Quit Quillmar", .action = actions.quit, .shortcut = Shortcut(keyCodeOfQ, Shortcut::command, "Q")});
}

void StatusMenu::refreshLiveProxy() {
    // If the job ends while the menu is open, the row stays and goes on showing the proxy line. A
    // missing fraction hides its bar.
    if (liveProxy)
        liveProxy->show(engine.proxyFlow().proxyLine(), engine.proxyFlow().runningFraction());
}

std::function<void()> StatusMenu::movieAction(const MovieMenuRow::Kind& kind) {
    if (const auto* movie = std::get_if<MovieMenuRow::Movie>(&kind))
        return [this, path = movie->posixPath] { engine.chooseMovie(path, "the menu"); };
    if (std::holds_alternative<MovieMenuRow::Choose>(kind))
        return [this] { MoviePanel::choose(engine); };
    if (std::holds_alternative<MovieMenuRow::Back>(kind))
        return [this] { engine.useSessionMovie(); };
    // Any other kind gets an empty function, which stands for a row without an action.
    return nullptr;
}

std::optional<Shortcut> StatusMenu::shortcut(HotKeyAction action) const {
    // An action that has no entry in the settings gives no shortcut, and its row is shown without
    // one. The lookup happens at each build, so an edited shortcut appears at the next opening.
    return lookUp(engine.settings().shortcuts, rawValue(action));
}

void StatusMenu::openFilesAndFolders() {
    engine.log()("MOVIE · Allow in System Settings… chosen · Files and Folders opened");
    services.opener.openAddress(MovieAccess::settingsURL);
}

} // namespace qm
