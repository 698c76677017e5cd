#pragma once

#include "QMCore/support/Geometry.h"

#include <optional>
#include <vector>

namespace qm::OneDesktop {

struct Situation {
    /// The picture is shown, and is visible on the current desktop.
    bool shown = false;
    bool onScreenHere = false;
    bool editorFront = false;
    /// Each display has desktops of its own.
    bool separateSpaces = false;
    std::vector<TopLeftRect> editorWindows = {};
    std::optional<TopLeftRect> pictureScreen = std::nullopt;
};

/// Whether the picture must be brought to the desktop where the editor is.
bool bringHere(const Situation& situation);

} // namespace qm::OneDesktop
