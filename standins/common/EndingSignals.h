#pragma once

namespace qm::standin {

/// From now on, a stand-in that SIGTERM, SIGHUP or SIGINT ends first says so on its error output, with the process
/// that sent it, and then ends as the signal would have. A scenario that fails prints that output, so a stand-in that
/// vanishes under a test is traced to whatever ended it.
void reportEndingSignals();

} // namespace qm::standin
