#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <string_view>

namespace qm::host {

/// Zip archives. Any thread may use it, and each call blocks until it is done.
class Archiver {
public:
    virtual ~Archiver() = default;

    /// Writes a zip whose single top entry is the folder. It keeps permissions, dates and links, and nothing else
    /// about a file.
    virtual Result<> zip(const Path& folder, const Path& archive) = 0;

    /// Unpacks a zip's bytes into an empty folder, and writes nowhere else. It fails at an entry or a link that leads
    /// outside, at anything but files, folders and links, and beyond `byteLimit` unpacked bytes; what was unpacked
    /// until then is the caller's to remove.
    virtual Result<> unzip(std::string_view archive, const Path& folder, std::int64_t byteLimit) = 0;
};

} // namespace qm::host
