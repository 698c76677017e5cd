#pragma once

#include "QMCore/support/RawValue.h"

#include <array>
#include <string_view>

namespace qm {

/// What a global shortcut can do.
enum class HotKeyAction { videoPlacement, bypass, onOff, hidePicture, clearSend, openSettings };

inline constexpr std::array allHotKeyActions{HotKeyAction::videoPlacement, HotKeyAction::bypass,
                                             HotKeyAction::onOff,          HotKeyAction::hidePicture,
                                             HotKeyAction::clearSend,      HotKeyAction::openSettings};
/// Those that Settings lists, and the only ones ever registered.
inline constexpr std::array offeredHotKeyActions{HotKeyAction::videoPlacement, HotKeyAction::bypass,
                                                 HotKeyAction::hidePicture, HotKeyAction::clearSend,
                                                 HotKeyAction::openSettings};

/// The action's key in AppSettings::shortcuts.
std::string_view rawValue(HotKeyAction action);

} // namespace qm
