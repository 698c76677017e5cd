/*
 * Declares a file system behind the FileSystem interface, whose one field is an optional figure
 * for free space, set in the constructor. The members that only look at the disk are const, those
 * that change it are not. Failures come back in a Result, except from isWritable, whose plain bool
 * can't tell an error from a no.
 */
#pragma once

#include "QMHost/FileSystem.h"

#include <cstdint>
#include <optional>

namespace qm::host {

class PosixFileSystem : public FileSystem {
public:
    using FileSystem::writeAtomically;

    /// `freeBytes`, when given, is what every disk reports as free (`Places::freeBytes`).
    explicit PosixFileSystem(std::optional<std::int64_t> freeBytes = std::nullopt) : reportedFree(freeBytes) {}

    Result<FileAttributes> attributes(const Path& path) const override;
    Result<std::vector<std::string>> names(const Path& folder) const override;
    Result<Path> resolved(const Path& path) const override;
    Result<std::int64_t> freeBytes(const Path& path) const override;
    Result<bool> isOnLocalVolume(const Path& path) const override;
    bool isWritable(const Path& path) const override;

    Result<std::unique_ptr<ReadableFile>> openForReading(const Path& path) const override;
    Result<std::unique_ptr<WritableFile>> openForWriting(const Path& path, Existing existing) override;
    Result<> writeAtomically(const Path& path, std::string_view bytes, Access access) override;

    Result<> makeFolder(const Path& path, Access access) override;
    // The full name isn't known beforehand, so the new path is the result, unlike in makeFolder,
    // where the caller has chosen it.
    Result<Path> makeUniqueFolder(const Path& parent, std::string_view prefix) override;
    Result<> remove(const Path& path) override;
    Result<> removeTree(const Path& path) override;
    Result<> move(const Path& from, const Path& to) override;
    Result<> copy(const Path& from, const Path& to) override;
    Result<> setModified(const Path& path, Date date) override;

private:
    // Empty and 0 differ: the first gives no figure, the second is a figure of no free bytes.
    std::optional<std::int64_t> reportedFree;
};

} // namespace qm::host
