#pragma once

#include "QMCore/session/MovieAccess.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Places.h"

#include <optional>

namespace qm {

/// Tells a read that macOS's privacy settings refuse from any other failure. Any thread may use a copy; calls block for
/// as long as the drive does. A path may be given as this host has it or by its machine-wide name.
class MovieAccessCheck {
public:
    MovieAccessCheck(const host::FileSystem& files, const host::Places& places) : files(files), places(places) {}

    /// Absent when the file opens, or the folder lists.
    std::optional<int> openErrno(const Path& file) const;
    std::optional<int> listErrno(const Path& folder) const;
    /// Absent when the file opens, or fails to for another reason.
    std::optional<MovieAccess::Place> refusedPlace(const Path& file) const;
    /// Opens nothing.
    MovieAccess::Place place(const Path& path) const;
    /// Absent for a path that lies on no volume under /Volumes.
    std::optional<bool> volumeIsLocal(const Path& path) const;

private:
    const host::FileSystem& files;
    const host::Places& places;
};

} // namespace qm
