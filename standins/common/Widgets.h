#pragma once

#include "QMCore/support/Geometry.h"

#include <string_view>

class QWidget;

namespace qm::standin {

/// Where a widget is on the screen; a window with its title bar. For Element::computeFrame.
TopLeftRect screenFrame(const QWidget& widget);

/// Lists one window under another owner's name than the application's, as if a helper process showed it.
void setOwnerName(QWidget& window, std::string_view name);

} // namespace qm::standin
