#pragma once

#include "QMCore/model/ByteSource.h"
#include "QMCore/model/WAVInfo.h"
#include "QMCore/support/Path.h"
#include "QMHost/FileSystem.h"

#include <memory>
#include <utility>

namespace qm {

/// An open file. It keeps the size it had when opened, even if it grows.
class FileByteSource final : public ByteSource {
public:
    static Result<FileByteSource> open(const Path& url, const host::FileSystem& files);

    std::int64_t size() const override { return size_; }
    Result<std::string> read(std::int64_t offset, std::size_t count) const override;

private:
    FileByteSource(std::unique_ptr<host::ReadableFile> handle, std::int64_t size)
        : handle(std::move(handle)), size_(size) {}

    std::unique_ptr<host::ReadableFile> handle;
    std::int64_t size_;
};

/// Opens the file and parses its header.
Result<WAVInfo> readWAVInfo(const Path& url, const host::FileSystem& files);

} // namespace qm
