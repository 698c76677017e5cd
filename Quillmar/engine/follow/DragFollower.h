#pragma once

#include "QMCore/follow/SelectionDrag.h"
#include "QMCore/follow/SpectrogramDrag.h"
#include "QMCore/model/EditorKind.h"
#include "QMCore/model/EditorSnapshot.h"
#include "QMPlatform/model/EventLog.h"

namespace qm {

/// Finds the time to follow while the user drags, for one follow: the pointer's in SpectraLayers, and a selection
/// edge's in the other editors.
class DragFollower {
public:
    struct Poll {
        double now = 0;
        bool held = false;
        TopLeftPoint pointer = {};
        std::optional<double> tabSeconds = std::nullopt;
    };
    struct Followed {
        /// The editor's clock, unless `scrub` is set.
        double time = 0;
        bool scrub = false;
        /// For the reads trace.
        std::optional<double> pointerTime = std::nullopt;
        std::optional<std::string> follow = std::nullopt;
        std::optional<SpectrogramDrag::Check> check = std::nullopt;
    };

    explicit DragFollower(EditorKind editor = EditorKind::rx) : editor(editor) {}

    Followed update(const EditorSnapshot& snapshot, const Poll& poll, EventLog& log);
    /// The user scrolled or zoomed in a tab of SpectraLayers.
    void viewChanged(const std::string& tab, EventLog& log);

    bool pointerDrag() const { return slDrag.dragging(); }
    /// The drags' share of the follow's summary.
    std::string summary() const;

private:
    Followed followPointer(const EditorSnapshot& snapshot, const Poll& poll, EventLog& log);
    Followed followSelection(const EditorSnapshot& snapshot, const Poll& poll);

    EditorKind editor;
    SelectionDrag drag;
    SpectrogramDrag slDrag;
    bool dragScrubbing = false;
    std::int64_t dragsFollowed = 0;
    std::int64_t viewChanges = 0;
};

} // namespace qm
