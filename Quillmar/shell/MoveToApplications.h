#pragma once

#include "Quillmar/engine/EngineHost.h"

#include <functional>
#include <string_view>

namespace qm::MoveToApplications {

/// Offers the move when the application runs from anywhere but an Applications folder. True when a copy there has been
/// opened: start-up must stop, and this process quit.
bool offerIfNeeded(const EngineHost& services, const std::function<void(std::string_view)>& log);

} // namespace qm::MoveToApplications
