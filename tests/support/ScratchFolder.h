#pragma once

#include "QMHost/Places.h"
#include "QMHost/portable/PosixFileSystem.h"

#include <string>
#include <string_view>

namespace qm::testing {

/// A new folder, removed with all it holds when this goes. What fails here throws: it is the test's own set-up.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const Path& path() const { return folder; }
    Path operator/(std::string_view relative) const { return folder / relative; }

    /// A home ("home") with its Desktop, a host root ("root") and a temporary folder ("tmp") in here, for the user
    /// "sam".
    host::Places places() const;

    /// Each takes a path below this folder, relative or absolute, and makes the folders on the way.
    Path write(std::string_view path, std::string_view bytes) const;
    Path write(const Path& path, std::string_view bytes) const { return write(path.string(), bytes); }
    Path append(std::string_view path, std::string_view bytes) const;
    Path append(const Path& path, std::string_view bytes) const { return append(path.string(), bytes); }
    Path makeFolder(std::string_view path) const;
    /// Empty when there is no such file.
    std::string read(std::string_view path) const;
    std::string read(const Path& path) const { return read(path.string()); }

private:
    Path place(std::string_view path) const;
    Path put(std::string_view path, std::string_view bytes, host::FileSystem::Existing existing) const;

    mutable host::PosixFileSystem files;
    Path folder;
};

} // namespace qm::testing
