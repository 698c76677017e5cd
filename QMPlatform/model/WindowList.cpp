/*
 * Picks out one process's on-screen windows at layer 0, then gives either the largest or those
 * above a least size; both work on one list that keeps the desktop's order.
 */
#include "QMPlatform/model/WindowList.h"

#include "QMCore/support/Collections.h"

namespace qm::WindowList {
namespace {

constexpr double smallestSide = 100;

std::vector<TopLeftRect> ordinaryWindows(const host::Desktop& desktop, host::ProcessID pid) {
    std::vector<TopLeftRect> bounds;
    for (const host::WindowInfo& window : desktop.onScreenWindows())
        if (window.owner == pid && window.layer == 0)
            bounds.push_back(window.bounds);
    return bounds;
}

} // namespace

std::optional<TopLeftRect> largest(const host::Desktop& desktop, host::ProcessID pid) {
    const auto windows = ordinaryWindows(desktop, pid);
    if (windows.empty())
        return std::nullopt;
    // The first of equals wins: areas 500, 800, 800 give the second window. An empty range has no
    // maximum, hence the test before.
    return std::ranges::max(windows, {}, &TopLeftRect::area);
}

std::vector<TopLeftRect> onScreen(const host::Desktop& desktop, host::ProcessID pid) {
    return filtered(ordinaryWindows(desktop, pid), [](const TopLeftRect& window) {
        return window.width > smallestSide && window.height > smallestSide;
    });
}

} // namespace qm::WindowList
