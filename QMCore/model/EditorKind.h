#pragma once

#include "QMCore/support/RawValue.h"

#include <array>
#include <string_view>

namespace qm {

enum class EditorKind { rx, spectraLayers, acoustica };

inline constexpr std::array allEditorKinds{EditorKind::rx, EditorKind::spectraLayers, EditorKind::acoustica};

/// The editor's name in status and log texts.
std::string_view rawValue(EditorKind kind);

} // namespace qm
