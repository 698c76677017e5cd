#pragma once

#include "QMHost/Opener.h"
#include "QMHost/ProcessLauncher.h"

namespace qm::host {

/// Opens with xdg-open, reveals through the desktop's file manager, and uses the XDG trash.
class XdgOpener : public Opener {
public:
    explicit XdgOpener(ProcessLauncher& processes) : processes(processes) {}

    /// The desktop has no pane for Accessibility, so this stands in for it.
    std::function<void()> showAccessibilityPane;

    void open(const Path& path) override;
    /// Without a file manager on the session bus, opens the folder that holds the file.
    void reveal(const Path& path) override;
    void openAddress(std::string_view address) override;
    Result<> moveToTrash(const Path& path) override;

private:
    ProcessLauncher& processes;
};

} // namespace qm::host
