/*
 * Declares an archiver that zips a folder into a file and unzips bytes into a folder.
 */
#pragma once

#include "QMHost/Archiver.h"

namespace qm::host {

/// On libarchive.
class ZipArchiver final : public Archiver {
public:
    Result<> zip(const Path& folder, const Path& archive) override;
    Result<> unzip(std::string_view archive, const Path& folder, std::int64_t byteLimit) override;
};

} // namespace qm::host
