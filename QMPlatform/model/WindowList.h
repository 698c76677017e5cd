#pragma once

#include "QMCore/support/Geometry.h"
#include "QMHost/Desktop.h"

#include <optional>
#include <vector>

/// The bounds of a process's ordinary windows on the current desktop.
namespace qm::WindowList {

/// The front one among equals.
std::optional<TopLeftRect> largest(const host::Desktop& desktop, host::ProcessID pid);
/// Those over 100 points each way, front to back.
std::vector<TopLeftRect> onScreen(const host::Desktop& desktop, host::ProcessID pid);

} // namespace qm::WindowList
