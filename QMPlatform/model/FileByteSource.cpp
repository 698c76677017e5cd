/*
 * Opens a file for reading at offsets and takes its size once, at the start; a failure of either
 * step is passed on as the error.
 */
#include "QMPlatform/model/FileByteSource.h"

namespace qm {

Result<FileByteSource> FileByteSource::open(const Path& url, const host::FileSystem& files) {
    auto handle = files.openForReading(url);
    if (!handle)
        return failWith(handle.error());
    const auto size = (*handle)->size();
    if (!size)
        return failWith(size.error());
    return FileByteSource(std::move(*handle), *size);
}

Result<std::string> FileByteSource::read(std::int64_t offset, std::size_t count) const {
    return handle->read(offset, count);
}

Result<WAVInfo> readWAVInfo(const Path& url, const host::FileSystem& files) {
    // The source lives only for the parse, so the file is closed on return.
    return FileByteSource::open(url, files).and_then(WAVInfo::parse);
}

} // namespace qm
