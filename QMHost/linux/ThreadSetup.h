#pragma once

#include "QMHost/Scheduler.h"

#include <string>

namespace qm::host {

/// Names the calling thread and sets its priority, which the threads and processes that it starts inherit.
void setUpThread(const std::string& name, Priority priority);

} // namespace qm::host
