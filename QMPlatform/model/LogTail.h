#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/FileSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::LogPack {

/// The last bytes of a file, or all of a shorter one; absent when it can't be read.
std::optional<std::string> tail(const Path& url, std::int64_t bytes, const host::FileSystem& files);
/// Whether a QUIT line follows the last launch line, or the last line is of the move to Applications;
/// absent for a blank text.
std::optional<bool> lastRunQuit(std::string_view logTail);

} // namespace qm::LogPack
