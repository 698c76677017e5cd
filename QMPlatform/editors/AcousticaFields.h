#pragma once

#include "QMHost/AccessibilityService.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

/// The time fields of the document in front in an Acoustica window. Each document has elements of its own.
struct AcousticaFields {
    host::AXElement cursor;
    /// Start, end and length.
    std::vector<host::AXElement> view;
    /// Start and end, or neither.
    std::vector<host::AXElement> selection;
    /// Its title names the time format.
    std::optional<host::AXElement> formatButton;
};

/// Where those fields sit: among the children of one parent, whichever document is in front.
struct AcousticaFieldPlaces {
    /// `unanswered`: Acoustica was too busy for part of the walk, so the fields may be there after all.
    enum class Miss { noFields, notSideBySide, unanswered };

    host::AXElement window;
    /// The child index at each level from the window down to the parent.
    std::vector<std::int64_t> parentPath;
    /// How many children the parent had.
    std::int64_t count = 0;
    // Indices among them.
    std::int64_t cursorLabel = 0;
    std::int64_t cursor = 0;
    std::vector<std::int64_t> view = {};
    std::vector<std::int64_t> sel = {};
    std::optional<std::int64_t> button = std::nullopt;

    /// Walks the whole window, which is slow.
    static Result<AcousticaFieldPlaces, Miss> find(host::AccessibilityService& service, const host::AXElement& window);
    /// Takes a few messages. Absent once the layout has changed.
    std::optional<AcousticaFields> fetch(host::AccessibilityService& service) const;
};

} // namespace qm
