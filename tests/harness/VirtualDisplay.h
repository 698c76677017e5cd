#pragma once

#include "QMCore/support/Geometry.h"
#include "QMHost/linux/x11/X11Connection.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "tests/harness/Sweeper.h"
#include "tests/support/ScratchFolder.h"

#include <string>

namespace qm::testing {

/// An Xvfb under a free number, with openbox ready to manage windows.
class VirtualDisplay {
public:
    explicit VirtualDisplay(Size pixels);

    /// For DISPLAY.
    const std::string& name() const { return name_; }
    Size pixels() const { return pixels_; }

    /// Openbox misses the end of a window that is killed just as it appears, and would never show the next program's
    /// window, to which X gives the same number. This tells it.
    void buryDeadWindows() const;

private:
    /// Starts the program and gives the first line that it writes.
    std::string start(host::Command command);
    void waitForWindowManager() const;

    host::PosixProcessLauncher processes;
    ScratchFolder folder;
    Sweeper sweeper{folder.path(), processes};
    Size pixels_;
    std::string name_;
    std::unique_ptr<host::X11Connection> x;
};

} // namespace qm::testing
