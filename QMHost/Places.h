#pragma once

#include "QMCore/support/Path.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::host {

/// Who runs us and where things are, settled once at launch.
struct Places {
    Path home;
    std::string loginName;
    std::string fullName;
    Path temporary;
    /// Where the user's desktop shows files: on Linux the XDG desktop folder, which need not be ~/Desktop.
    Path desktop;
    Path currentFolder;
    /// "/", or QM_HOST_ROOT.
    Path root = Path("/");
    /// Where Pro Tools' scripting service listens: 31416, or QM_PTSL_PORT.
    int ptslPort = 31416;
    /// QM_HOST_FREE_BYTES: the free space that every disk reports, for a machine of its own whose disks are folders
    /// of the real one. Unset, each disk says what it has.
    std::optional<std::int64_t> freeBytes;
    /// QM_REPO: a development checkout.
    std::optional<Path> checkout;

    static Places fromEnvironment();

    /// Where a machine-wide path (/Applications, /Volumes, /private/tmp, /Users/Shared and what lies below them)
    /// really is on this host. Every other path comes back unchanged.
    Path onHost(const Path& path) const;
    Path onHost(std::string_view path) const { return onHost(Path(path)); }
    /// The reverse: the name by which rules and wording know a path on this host.
    Path canonical(const Path& path) const;
};

} // namespace qm::host
