#pragma once

#include "QMHost/linux/LinuxWorkspace.h"
#include "QMHost/linux/peers/PeerAccessibility.h"
#include "QMHost/linux/x11/X11Desktop.h"
#include "QMHost/linux/x11/X11FloatingWindows.h"
#include "QMHost/linux/x11/X11HotKeys.h"
#include "QMHost/linux/x11/X11Input.h"

#include <memory>

namespace qm::host {

/// Everything that sees other applications, put together: on the display of the environment, in Qt's points. Made on
/// the main thread, after the Qt application.
class DesktopServices {
public:
    struct Needs {
        const Places& places;
        const Clock& clock;
        FileSystem& files;
        TaskQueue& main;
    };

    /// `own` is this application; its process id is filled in.
    static Result<std::unique_ptr<DesktopServices>> open(const Needs& needs, RunningApplication own);

    /// For whatever else talks to the X server.
    const std::unique_ptr<X11Connection> connection;
    const std::unique_ptr<PeerDirectory> peers;
    X11Desktop desktop;
    X11Input input;
    X11HotKeys hotKeys;
    X11FloatingWindows floating;
    LinuxWorkspace workspace;
    AccessibilityTrust trust;
    PeerAccessibility accessibility;

private:
    DesktopServices(std::unique_ptr<X11Connection> x, std::unique_ptr<PeerDirectory> directory, const Needs& needs,
                    const RunningApplication& own);
};

} // namespace qm::host
