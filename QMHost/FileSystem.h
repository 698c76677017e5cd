#pragma once

#include "QMCore/support/Date.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm::host {

/// Of the file that a path leads to, links followed.
struct FileAttributes {
    enum class Kind { file, folder, other };

    Kind kind = Kind::file;
    std::int64_t size = 0;
    /// With the nanoseconds as its fraction.
    Date modified;
    /// The modification date where the volume keeps no other.
    Date created;
    /// Differs once another file has taken the name.
    std::uint64_t fileNumber = 0;
    bool executable = false;

    bool isFile() const { return kind == Kind::file; }
    bool isFolder() const { return kind == Kind::folder; }
};

struct FolderEntry {
    std::string name;
    FileAttributes attributes;
};

class ReadableFile {
public:
    virtual ~ReadableFile() = default;

    /// The size now: the file may be growing.
    virtual Result<std::int64_t> size() const = 0;
    /// Fills the buffer, less only at the end of the file, and gives the count.
    virtual Result<std::size_t> readInto(std::int64_t offset, char* buffer, std::size_t count) const = 0;

    Result<std::string> read(std::int64_t offset, std::size_t count) const;
};

class WritableFile {
public:
    virtual ~WritableFile() = default;

    virtual Result<std::int64_t> size() const = 0;
    /// Writes all of it at the end, unbuffered.
    virtual Result<> append(std::string_view bytes) = 0;
};

/// Files and folders. Any thread may use it; every failure carries its error number (Posix.h).
class FileSystem {
public:
    enum class Access { everyone, ownerOnly };
    enum class Existing { keep, truncate };

    virtual ~FileSystem() = default;

    virtual Result<FileAttributes> attributes(const Path& path) const = 0;
    /// The names in a folder, sorted by their bytes.
    virtual Result<std::vector<std::string>> names(const Path& folder) const = 0;
    /// The path with every link followed.
    virtual Result<Path> resolved(const Path& path) const = 0;
    virtual Result<std::int64_t> freeBytes(const Path& path) const = 0;
    /// False for a network volume.
    virtual Result<bool> isOnLocalVolume(const Path& path) const = 0;
    virtual bool isWritable(const Path& path) const = 0;

    /// Never blocks on a pipe or a device. A folder opens too, but can't be read.
    virtual Result<std::unique_ptr<ReadableFile>> openForReading(const Path& path) const = 0;
    /// Makes the file when there is none.
    virtual Result<std::unique_ptr<WritableFile>> openForWriting(const Path& path, Existing existing) = 0;
    /// The path holds the old or the new contents at every moment, a crash included.
    virtual Result<> writeAtomically(const Path& path, std::string_view bytes, Access access) = 0;

    /// One folder; `fileExists` when the name is taken.
    virtual Result<> makeFolder(const Path& path, Access access) = 0;
    /// A new private folder in `parent`, named `prefix` and some random letters.
    virtual Result<Path> makeUniqueFolder(const Path& parent, std::string_view prefix) = 0;
    /// A file or a link; never a folder.
    virtual Result<> remove(const Path& path) = 0;
    /// A file, or a folder with all it holds. Links are removed, not followed.
    virtual Result<> removeTree(const Path& path) = 0;
    /// Replaces a file at `to`, but only once the move is sure; works across volumes.
    virtual Result<> move(const Path& from, const Path& to) = 0;
    /// A file, or a folder with all it holds, keeping permissions and links. Nothing may be at `to`, and a failed
    /// copy leaves nothing there.
    virtual Result<> copy(const Path& from, const Path& to) = 0;
    virtual Result<> setModified(const Path& path, Date date) = 0;

    bool exists(const Path& path) const { return attributes(path).has_value(); }
    bool isFolder(const Path& path) const;
    /// As names(), with attributes; entries that vanish meanwhile are left out.
    Result<std::vector<FolderEntry>> list(const Path& folder) const;
    Result<std::string> read(const Path& path) const;
    /// The last bytes of a file, or all of a shorter one.
    Result<std::string> readTail(const Path& path, std::int64_t bytes) const;
    Result<> writeAtomically(const Path& path, std::string_view bytes) {
        return writeAtomically(path, bytes, Access::everyone);
    }
    /// The folder and any missing above it; one that exists is no failure.
    Result<> makeFolders(const Path& path, Access access = Access::everyone);
};

} // namespace qm::host
