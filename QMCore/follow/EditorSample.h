#pragma once

#include <optional>
#include <string>

namespace qm {

/// One reading of the editor, as the follow controller takes it.
struct EditorSample {
    std::string tab;
    /// The playhead within the tab, or the time being dragged.
    double clock = 0;
    /// Added to the clock it gives the movie time; absent when the tab isn't mapped.
    std::optional<double> movieOffset = std::nullopt;
    /// The clock comes from a drag, not from playback.
    bool scrub = false;
    /// Absent when the editor doesn't tell; the clock's motion then decides.
    std::optional<bool> playing = std::nullopt;

    bool operator==(const EditorSample&) const = default;
};

} // namespace qm
