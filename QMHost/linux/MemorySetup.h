#pragma once

namespace qm::host {

/// Has large blocks of memory, such as frames, go back to the system as they are freed. Call it before any thread
/// starts.
void setUpMemory();

} // namespace qm::host
