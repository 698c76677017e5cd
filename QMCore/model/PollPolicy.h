#pragma once

#include "QMCore/model/EditorKind.h"
#include "QMCore/model/EngineState.h"

#include <optional>

namespace qm {

/// How often an editor is read.
struct PollPolicy {
    struct Activity {
        bool editorFrontmost = false;
        double secondsSinceChange = 0;
        bool playing = false;
        bool held = false;
        /// The pointer drags inside the editor's display.
        bool pointerDrag = false;
    };

    double activeHz = 0;
    /// While idle, with the editor in front and with another application in front.
    double idleHz = 0;
    double backgroundHz = 0;
    /// Seconds without a change after which the editor is idle.
    double idleAfter = 1;
    double pointerHz = 30;

    static PollPolicy forEditor(EditorKind kind);

    /// Seconds until the next read; absent unless following.
    std::optional<double> interval(const EngineState& state, const Activity& activity) const;
    double editorReadInterval() const { return 1 / activeHz; }

    bool operator==(const PollPolicy&) const = default;
};

} // namespace qm
