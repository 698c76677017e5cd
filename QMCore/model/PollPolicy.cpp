/*
 * Chooses the seconds until the next reading from what the user is doing; any state but Following
 * gives no interval.
 */
#include "QMCore/model/PollPolicy.h"

#include <algorithm>

namespace qm {

PollPolicy PollPolicy::forEditor(EditorKind kind) {
    if (kind == EditorKind::spectraLayers)
        return {.activeHz = 10, .idleHz = 5, .backgroundHz = 2};
    return {.activeHz = 30, .idleHz = 15, .backgroundHz = 4};
}

std::optional<double> PollPolicy::interval(const EngineState& state, const Activity& activity) const {
    if (!std::holds_alternative<engineState::Following>(state))
        return std::nullopt;
    // Comes first, so a drag outranks the slower rates, and the max keeps it from going below
    // activeHz.
    if (activity.pointerDrag)
        return 1 / std::max(activeHz, pointerHz);
    if (activity.playing || activity.held || activity.secondsSinceChange < idleAfter)
        return 1 / activeHz;
    return 1 / (activity.editorFrontmost ? idleHz : backgroundHz);
}

} // namespace qm
