#pragma once

#include "QMHost/FileSystem.h"
#include "QMHost/ProcessLauncher.h"

#include <cstdint>
#include <optional>

/// Any thread may use these; they block for as long as the folder's drive does.
namespace qm::ProxyFolderCheck {

/// Makes the folder, though none above it, and writes and removes a file named after our process in it. Gives the
/// error number of a failure.
std::optional<int> prepare(host::FileSystem& files, const Path& folder, host::ProcessID ownProcess);

/// Of the folder's volume, or the user's home's when there is no such folder; 0 when it can't be read.
std::int64_t freeBytes(const host::FileSystem& files, const Path& folder, const Path& home);

} // namespace qm::ProxyFolderCheck
