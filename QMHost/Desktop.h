#pragma once

#include "QMCore/support/Geometry.h"
#include "QMCore/support/Lifetime.h"
#include "QMHost/ProcessLauncher.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm::host {

using WindowNumber = std::uint32_t;

struct WindowInfo {
    WindowNumber number = 0;
    ProcessID owner = 0;
    std::string ownerName = {};
    /// With its title bar.
    TopLeftRect bounds = {};
    /// 0 for ordinary windows; floating ones, panels and menus lie higher.
    int layer = 0;
};

struct Screen {
    BottomLeftRect frame;
    /// Without the menu bar, docks and panels.
    BottomLeftRect visibleFrame;
    double scale = 1;
    std::string name = {};
    /// Frames a second.
    int refreshRate = 60;
};

/// Screens, desktops and every application's windows. Any thread may ask; observers are added and told on the main
/// queue.
class Desktop {
public:
    virtual ~Desktop() = default;

    /// The windows showing on the current desktop, front to back, without the desktop's own.
    virtual std::vector<WindowInfo> onScreenWindows() const = 0;
    /// Absent when the window is gone or not on screen.
    virtual std::optional<WindowInfo> onScreenWindow(WindowNumber number) const = 0;
    /// The first holds the origin of both coordinate systems.
    virtual std::vector<Screen> screens() const = 0;
    /// The screen of the window that has the keyboard.
    virtual std::optional<Screen> mainScreen() const = 0;
    virtual bool screensHaveSeparateSpaces() const = 0;

    virtual Subscription onDesktopChanged(std::function<void()> observer) = 0;

    /// The first screen that holds the point.
    std::optional<Screen> screenAt(BottomLeftPoint point) const {
        for (const Screen& screen : screens())
            if (screen.frame.contains(point))
                return screen;
        return std::nullopt;
    }
    /// What flipped() needs; 0 without a screen.
    double firstScreenHeight() const {
        const std::vector<Screen> all = screens();
        return all.empty() ? 0 : all.front().frame.height;
    }
};

} // namespace qm::host
