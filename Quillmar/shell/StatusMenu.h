#pragma once

#include "QMCore/model/HotKeyAction.h"
#include "QMCore/model/ProcessStats.h"
#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/shell/Menu.h"
#include "Quillmar/shell/UpdateKeeper.h"

namespace qm {

class ProxyMenuView;

/// Says what the engine is doing and offers all that the user can do. It is built anew each time it opens.
class StatusMenu {
public:
    /// The rows that lead out of the engine.
    struct Actions {
        std::function<void()> openAccessibility;
        std::function<void()> openSettings;
        std::function<void()> showGettingStarted;
        std::function<void()> sendLog;
        std::function<void()> showLog;
        std::function<void()> openChangelog;
        std::function<void()> about;
        std::function<void()> quit;
    };

    /// It has opened, or closed.
    std::function<void(bool open)> onOpenChanged = [](bool) {};

    StatusMenu(FollowEngine& engine, const EngineHost& services, const UpdateKeeper* updates, Actions actions);

    /// Opens it under the icon. A click that opens nothing is logged with why.
    void open(const std::optional<BottomLeftRect>& icon);
    bool isOpen() const { return menuOpen; }

private:
    void openedNothing(std::string_view why);
    void menuNeedsUpdate();
    void menuWillOpen();
    void menuDidClose();

    void addUpdateRows();
    void addStatusRows();
    void addProxyRows();
    void addRefusalRows();
    void addPictureSourceRows();
    void addHealthRows();
    void addSendRows();
    void addPictureRows();
    void addSizeRows(Menu& sizeMenu);
    void addMovieRows(Menu& movieMenu);
    void addApplicationRows();

    void refreshLiveProxy();
    std::function<void()> movieAction(const MovieMenuRow::Kind& kind);
    std::optional<Shortcut> shortcut(HotKeyAction action) const;
    void openFilesAndFolders();
    void checkForUpdates() { updates->controller.checkForUpdates(); }

    FollowEngine& engine;
    const EngineHost services;
    /// Null when the bundle names no update feed.
    const UpdateKeeper* const updates;
    const Actions actions;

    Menu menu;
    bool menuOpen = false;
    /// The CPU share is measured from one opening to the next.
    ProcessStats meterFrom;
    /// Belongs to the menu.
    ProxyMenuView* liveProxy = nullptr;
    host::Timer menuTimer;
};

} // namespace qm
