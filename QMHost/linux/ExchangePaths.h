#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"

namespace qm::host {

/// Gives each of two files or folders on one volume the other's place, atomically. Fails, changing nothing, on a
/// volume that can't.
Result<> exchangePaths(const Path& first, const Path& second);

} // namespace qm::host
