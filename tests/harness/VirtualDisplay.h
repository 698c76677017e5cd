#pragma once

#include "QMCore/support/Geometry.h"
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

private:
    /// Starts the program and gives the first line that it writes.
    std::string start(host::Command command);
    void waitForWindowManager() const;

    host::PosixProcessLauncher processes;
    ScratchFolder folder;
    Sweeper sweeper{folder.path(), processes};
    Size pixels_;
    std::string name_;
};

} // namespace qm::testing
