#pragma once

#include "QMCore/support/UserDefaults.h"

#include <array>
#include <string_view>

namespace qm {

/// How the menu-bar icon tells the clip from its handles: by its own colour, or by a coloured frame.
enum class CueStyle { tinted, outline };

inline constexpr std::array allCueStyles{CueStyle::tinted, CueStyle::outline};
inline constexpr std::string_view cueStyleKey = "MenuBarCueStyle";

constexpr std::string_view rawValue(CueStyle style) {
    return style == CueStyle::tinted ? "tinted" : "outline";
}

inline CueStyle storedCueStyle(const UserDefaults& defaults) {
    return defaults.string(cueStyleKey) == rawValue(CueStyle::tinted) ? CueStyle::tinted : CueStyle::outline;
}

} // namespace qm
