#pragma once

#include "QMCore/support/Collections.h"
#include "QMCore/support/Observers.h"
#include "QMHost/Desktop.h"

namespace qm::testing {

/// Windows and screens set by hand; at first one empty screen of 1920 by 1080. For one thread at a time.
class FakeDesktop : public host::Desktop {
public:
    /// Front to back.
    std::vector<host::WindowInfo> windows;
    std::vector<host::Screen> allScreens = {{.frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 0, 1920, 1055}}};
    std::size_t mainScreenIndex = 0;
    bool separateSpaces = false;

    /// Puts the window in front. One without a number is given a new one.
    host::WindowNumber show(host::WindowInfo window) {
        if (window.number == 0)
            window.number = nextNumber++;
        return windows.insert(windows.begin(), std::move(window))->number;
    }
    void close(host::WindowNumber number) {
        std::erase_if(windows, [&](const host::WindowInfo& window) { return window.number == number; });
    }
    /// Tells the observers, inside the call.
    void changeDesktop() { desktopChanged.notify(); }

    std::vector<host::WindowInfo> onScreenWindows() const override { return windows; }
    std::optional<host::WindowInfo> onScreenWindow(host::WindowNumber number) const override {
        const auto* found = firstWhere(windows, [&](const auto& window) { return window.number == number; });
        return found ? std::optional(*found) : std::nullopt;
    }
    std::vector<host::Screen> screens() const override { return allScreens; }
    std::optional<host::Screen> mainScreen() const override {
        return mainScreenIndex < allScreens.size() ? std::optional(allScreens[mainScreenIndex]) : std::nullopt;
    }
    bool screensHaveSeparateSpaces() const override { return separateSpaces; }
    Subscription onDesktopChanged(std::function<void()> observer) override {
        return desktopChanged.add(std::move(observer));
    }

private:
    host::WindowNumber nextNumber = 101;
    Observers<> desktopChanged;
};

} // namespace qm::testing
