#pragma once

#include "QMCore/support/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

/// A rectangle on screen, as Accessibility gives it.
using Box = TopLeftRect;

/// One reading of an editor. Times are seconds on the editor's clock.
struct EditorSnapshot {
    /// The name of the tab or window in front, as read.
    std::string tab;
    std::optional<std::int64_t> tabNumber = std::nullopt;
    double clock = 0;
    /// Absent when the reader can't tell.
    std::optional<bool> playing = std::nullopt;
    std::optional<double> selectionStart = std::nullopt;
    std::optional<double> selectionEnd = std::nullopt;
    /// The editor's audio display: drags inside it are followed from the pointer.
    std::optional<Box> display = std::nullopt;

    bool operator==(const EditorSnapshot&) const = default;
};

} // namespace qm
