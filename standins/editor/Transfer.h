#pragma once

#include "QMHost/FileSystem.h"

#include <string>
#include <vector>

namespace qm::standin {

/// A file that a send or a send-back leaves.
struct Transfer {
    Path path;
    std::string bytes;
};

/// All are written before the first appears, so that however slow the machine is, they come whole and as one batch.
Result<> publish(host::FileSystem& files, const std::vector<Transfer>& transfers);
/// Makes the file and its folder when they are missing.
Result<> appendTo(host::FileSystem& files, const Path& file, std::string_view bytes);

} // namespace qm::standin
