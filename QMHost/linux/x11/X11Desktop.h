#pragma once

#include "QMCore/support/Observers.h"
#include "QMHost/Desktop.h"
#include "QMHost/Scheduler.h"
#include "QMHost/linux/x11/Cached.h"
#include "QMHost/linux/x11/X11Screens.h"
#include "QMHost/linux/x11/X11Windows.h"

namespace qm::host {

/// The desktop as an EWMH window manager describes it. Answers come from memory until an event says that something
/// has changed, and never need the main queue.
class X11Desktop : public Desktop {
public:
    /// The scale is Qt's device pixel ratio.
    X11Desktop(X11Connection& x, TaskQueue& main, double scale);

    std::vector<WindowInfo> onScreenWindows() const override;
    std::optional<WindowInfo> onScreenWindow(WindowNumber number) const override;
    std::vector<Screen> screens() const override { return layout.get().all(); }
    std::optional<Screen> mainScreen() const override;
    bool screensHaveSeparateSpaces() const override { return false; }
    Subscription onDesktopChanged(std::function<void()> observer) override;

    TopLeftPoint inPoints(TopLeftPoint pixel) const { return layout.get().inPoints(pixel); }
    /// Of a child of the root window; 0 when nobody is known to own it.
    ProcessID ownerOfTopLevel(xcb_window_t topLevel) const;

private:
    void handle(const xcb_generic_event_t& event);
    void noteDesktop();

    X11Connection& x;
    TaskQueue& main;
    Cached<std::vector<X11Window>> windows;
    Cached<X11Screens> layout;
    Cached<xcb_window_t> activeWindow;
    std::optional<std::uint8_t> screenChangeType;
    /// The event thread's.
    std::optional<std::uint32_t> currentDesktop;
    Observers<> desktopChanged;
    Lifetime lifetime;
    Subscription listening;
};

} // namespace qm::host
