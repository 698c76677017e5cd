#pragma once

#include <memory>

class QStyle;

namespace qm {

/// Flat, rounded controls and roomy menus in the palette's colours, over Qt's Fusion style.
std::unique_ptr<QStyle> makeFlatStyle();

} // namespace qm
