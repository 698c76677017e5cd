#pragma once

#include "QMCore/model/EditorKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace qm {

namespace engineState {

struct Off {
    bool operator==(const Off&) const = default;
};

/// On, and waiting for a send.
struct Watching {
    bool operator==(const Watching&) const = default;
};

struct Following {
    EditorKind editor = EditorKind::rx;
    /// Absent while the tab isn't mapped to a Pro Tools clip.
    std::optional<std::int64_t> tab = std::nullopt;
    std::optional<std::string> timecode = std::nullopt;

    bool operator==(const Following&) const = default;
};

/// On, but the user has had the picture step aside.
struct Bypassed {
    bool operator==(const Bypassed&) const = default;
};

struct Problem {
    std::string text;

    bool operator==(const Problem&) const = default;
};

} // namespace engineState

using EngineState = std::variant<engineState::Off, engineState::Watching, engineState::Following, engineState::Bypassed,
                                 engineState::Problem>;

namespace StatusLine {

/// "Following RX · tab 2 · 01:00:10:05"
std::string text(const EngineState& state);

} // namespace StatusLine

} // namespace qm
