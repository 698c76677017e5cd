/*
 * Carries out file operations through Linux calls, std::filesystem and Qt, and returns failures as
 * results. Atomic writes and moves between volumes build a hidden staging file or folder beside
 * the target and rename it into place, so the target's name doesn't show a half-written state.
 * Where a call reports through errno, the failure is taken at once, before another call can change
 * it.
 */
#include "QMHost/portable/PosixFileSystem.h"

#include "QMCore/support/Collections.h"
#include "QMHost/portable/Descriptor.h"
#include "QMHost/portable/SystemClock.h"
#include "QMHost/portable/SystemError.h"

#include <QStorageInfo>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <random>

namespace qm::host {
namespace {

namespace fs = std::filesystem;

Result<> outcome(int status) {
    return status == 0 ? Result<>() : systemFailure();
}

Result<> outcome(const std::error_code& error) {
    return error ? systemFailure(error.value()) : Result<>();
}

Result<Descriptor> openFile(const Path& path, int flags, mode_t mode = 0) {
    // O_CLOEXEC keeps the descriptor from leaking into programs that this process starts.
    Descriptor file(uninterrupted([&] { return open(path.c_str(), flags | O_CLOEXEC, mode); }));
    if (!file)
        return systemFailure();
    return file;
}

/// A hidden name in the same folder, and so on the same volume, for what is to be renamed onto `path`.
Path stagingBeside(const Path& path) {
    // Two draws give 16 hex digits, which makes a clash with another staging name very unlikely.
    std::random_device random;
    return path.parent() / fmt::format(".quillmar-{:08x}{:08x}", random(), random());
}

class PosixFile final : public ReadableFile, public WritableFile {
public:
    explicit PosixFile(Descriptor file) : file(std::move(file)) {}

    Result<std::int64_t> size() const override {
        struct stat facts {};
        if (fstat(file.get(), &facts) != 0)
            return systemFailure();
        // Linux lets a folder be opened for reading, so it is turned down here.
        if (S_ISDIR(facts.st_mode))
            return systemFailure(EISDIR);
        return facts.st_size;
    }

    Result<std::size_t> readInto(std::int64_t offset, char* buffer, std::size_t count) const override {
        std::size_t filled = 0;
        // One pread() may return less than asked for, so a count below `count` means the end of
        // the file. The file's own position isn't used, so reads at different offsets don't
        // disturb each other.
        while (filled < count) {
            const ssize_t got = uninterrupted([&] {
                return pread(file.get(), buffer + filled, count - filled, offset + static_cast<off_t>(filled));
            });
            if (got < 0)
                return systemFailure();
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        return filled;
    }

    Result<> append(std::string_view bytes) override { return file.writeAll(bytes); }

private:
    Descriptor file;
};

} // namespace

Result<FileAttributes> PosixFileSystem::attributes(const Path& path) const {
    // statx() is used because plain stat() has no creation time on Linux. Without flags it follows
    // symbolic links.
    struct statx facts {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &facts) != 0)
        return systemFailure();
    using Kind = FileAttributes::Kind;
    const auto date = [](statx_timestamp time) { return Date{toSeconds({time.tv_sec, time.tv_nsec})}; };
    const Kind notFile = S_ISDIR(facts.stx_mode) ? Kind::folder : Kind::other;
    // A file system that keeps no creation time leaves its bit out of the mask, and the
    // modification time stands in.
    return FileAttributes{.kind = S_ISREG(facts.stx_mode) ? Kind::file : notFile,
                          .size = static_cast<std::int64_t>(facts.stx_size),
                          .modified = date(facts.stx_mtime),
                          .created = date((facts.stx_mask & STATX_BTIME) != 0 ? facts.stx_btime : facts.stx_mtime),
                          .fileNumber = facts.stx_ino,
                          .executable = (facts.stx_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0};
}

Result<std::vector<std::string>> PosixFileSystem::names(const Path& folder) const {
    std::vector<std::string> found;
    std::error_code error;
    // The increment that takes an error code doesn't throw. A failure also ends the loop, so the
    // check after it tells a broken listing from a complete one.
    for (fs::directory_iterator entry(folder.string(), error), end; !error && entry != end; entry.increment(error))
        found.push_back(entry->path().filename());
    if (error)
        return systemFailure(error.value());
    // Folders list their entries in no set order.
    std::ranges::sort(found);
    return found;
}

Result<Path> PosixFileSystem::resolved(const Path& path) const {
    std::error_code error;
    const fs::path real = fs::canonical(path.string(), error);
    if (error)
        return systemFailure(error.value());
    return Path(real.string());
}

Result<std::int64_t> PosixFileSystem::freeBytes(const Path& path) const {
    struct statvfs volume {};
    if (statvfs(path.c_str(), &volume) != 0)
        return systemFailure();
    // Counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096 make
    // 4'096'000 bytes. A set `reportedFree` replaces that, though the path must still pass
    // statvfs().
    return reportedFree.value_or(static_cast<std::int64_t>(volume.f_bavail * volume.f_frsize));
}

Result<bool> PosixFileSystem::isOnLocalVolume(const Path& path) const {
    constexpr std::array<std::string_view, 10> networkKinds{"nfs",   "nfs4", "cifs", "smb3",   "smbfs",
                                                            "afpfs", "9p",   "ceph", "webdav", "fuse.sshfs"};
    // Asked first, so that a missing path fails instead of counting as local.
    if (const auto found = attributes(path); !found)
        return failWith(found.error());
    return !holds(networkKinds, QStorageInfo(QString::fromStdString(path.string())).fileSystemType().toStdString());
}

bool PosixFileSystem::isWritable(const Path& path) const {
    return access(path.c_str(), W_OK) == 0;
}

Result<std::unique_ptr<ReadableFile>> PosixFileSystem::openForReading(const Path& path) const {
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang; regular files read
    // as usual.
    auto file = openFile(path, O_RDONLY | O_NONBLOCK);
    if (!file)
        return failWith(file.error());
    return std::make_unique<PosixFile>(std::move(*file));
}

Result<std::unique_ptr<WritableFile>> PosixFileSystem::openForWriting(const Path& path, Existing existing) {
    // O_APPEND puts each write at the end, so existing contents are kept unless O_TRUNC clears
    // them.
    auto file = openFile(path, O_WRONLY | O_CREAT | O_APPEND | (existing == Existing::truncate ? O_TRUNC : 0), 0644);
    if (!file)
        return failWith(file.error());
    return std::make_unique<PosixFile>(std::move(*file));
}

Result<> PosixFileSystem::writeAtomically(const Path& path, std::string_view bytes, Access access) {
    const Path staging = stagingBeside(path);
    // O_EXCL refuses a name that is already taken, and the mode applies from creation, so private
    // bytes aren't readable by others even for a moment.
    const auto file = openFile(staging, O_WRONLY | O_CREAT | O_EXCL, access == Access::ownerOnly ? 0600 : 0644);
    if (!file)
        return failWith(file.error());
    Result<> written = file->writeAll(bytes);
    // The data has to reach the disk before the rename; otherwise a crash could leave the new name
    // on an empty or partial file.
    if (written)
        written = outcome(fdatasync(file->get()));
    if (written)
        written = outcome(rename(staging.c_str(), path.c_str()));
    // The first error is already held in `written`, so cleaning up can't replace it.
    if (!written)
        unlink(staging.c_str());
    return written;
}

Result<> PosixFileSystem::makeFolder(const Path& path, Access access) {
    return outcome(mkdir(path.c_str(), access == Access::ownerOnly ? 0700 : 0755));
}

Result<Path> PosixFileSystem::makeUniqueFolder(const Path& parent, std::string_view prefix) {
    // mkdtemp() writes the chosen name over the six X's in place, so it needs a buffer of its own,
    // and makes the folder for the owner only.
    std::string pattern = (parent / fmt::format("{}XXXXXX", prefix)).string();
    if (!mkdtemp(pattern.data()))
        return systemFailure();
    return Path(pattern);
}

Result<> PosixFileSystem::remove(const Path& path) {
    return outcome(unlink(path.c_str()));
}

Result<> PosixFileSystem::removeTree(const Path& path) {
    std::error_code error;
    // remove_all() treats a missing path as success with a count of 0, which is reported here as
    // ENOENT.
    return fs::remove_all(path.string(), error) == 0 && !error ? systemFailure(ENOENT) : outcome(error);
}

Result<> PosixFileSystem::move(const Path& from, const Path& to) {
    if (rename(from.c_str(), to.c_str()) == 0)
        return {};
    // EXDEV means that the two paths are on different volumes, where only copying works.
    if (errno != EXDEV)
        return systemFailure();
    const Path staging = stagingBeside(to);
    if (auto copied = copy(from, staging); !copied)
        return copied;
    Result<> placed = outcome(rename(staging.c_str(), to.c_str()));
    // The source goes only once the copy stands in its place; if the rename failed, the copy goes
    // instead.
    removeTree(placed ? from : staging);
    return placed;
}

Result<> PosixFileSystem::copy(const Path& from, const Path& to) {
    // lstat() doesn't follow links, so even a dangling link at `to` counts as taken.
    if (struct stat taken{}; lstat(to.c_str(), &taken) == 0)
        return systemFailure(EEXIST);
    std::error_code error;
    fs::copy(from.string(), to.string(), fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    // If `to` turned up after the check above, it belongs to someone else and must stay; other
    // failures clear away the partial copy.
    if (error && error != std::errc::file_exists)
        removeTree(to);
    return outcome(error);
}

Result<> PosixFileSystem::setModified(const Path& path, Date date) {
    // UTIME_OMIT leaves the access time as it was.
    const std::array<timespec, 2> accessedAndModified{timespec{0, UTIME_OMIT}, toTimespec(date.since1970)};
    return outcome(utimensat(AT_FDCWD, path.c_str(), accessedAndModified.data(), 0));
}

} // namespace qm::host
