#pragma once

#include "QMHost/AccessibilityService.h"
#include "QMHost/Workspace.h"

#include <functional>
#include <optional>
#include <utility>

namespace qm {

/// The editor application that a reader is attached to. One that quits and starts again is picked up afresh.
class AppAttachment {
public:
    using Finder = std::function<std::optional<host::RunningApplication>()>;

    AppAttachment(const host::Workspace& workspace, Finder find) : workspace(workspace), find(std::move(find)) {}

    /// True while the attached application runs; otherwise it looks for one.
    bool attach();

    /// These three look only at what the last attach() found.
    const std::optional<host::RunningApplication>& app() const { return app_; }
    std::optional<host::AXElement> element() const;
    bool isActive() const;

private:
    const host::Workspace& workspace;
    Finder find;
    std::optional<host::RunningApplication> app_;
};

} // namespace qm
