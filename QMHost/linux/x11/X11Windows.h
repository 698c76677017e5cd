#pragma once

#include "QMHost/Desktop.h"
#include "QMHost/linux/x11/X11Connection.h"

#include <string>
#include <vector>

namespace qm::host {

struct X11Window {
    /// Its bounds are in pixels.
    WindowInfo info;
    /// The child of the root that holds it: the window manager's frame, or the window itself.
    xcb_window_t topLevel = 0;
};

/// The windows showing now, front to back, without the desktop's and the window manager's own. Changes of their
/// properties are reported to the connection from then on.
std::vector<X11Window> readWindows(X11Connection& x);

/// The application's name in a window's WM_CLASS property.
std::string ownerNameIn(const std::string& windowClass);

} // namespace qm::host
