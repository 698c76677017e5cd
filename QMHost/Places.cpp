/*
 * Moves machine-wide paths under `root` and back, telling them by one fixed list of folders.
 */
#include "QMHost/Places.h"

#include "QMCore/support/Text.h"

#include <algorithm>
#include <array>

namespace qm::host {
namespace {

bool isMachineWide(const Path& path) {
    constexpr std::array folders{"/Applications", "/Volumes", "/private/tmp", "/Users/Shared"};
    return std::ranges::any_of(folders, [&](const char* folder) { return path.isWithin(Path(folder)); });
}

} // namespace

Path Places::onHost(const Path& path) const {
    return isMachineWide(path) ? root / path.string() : path;
}

Path Places::canonical(const Path& path) const {
    // With the root /r, /r/Volumes/A becomes /Volumes/A, but /r/etc isn't machine-wide once
    // stripped and stays whole.
    const Path below(withoutPrefix(path.string(), root.string()));
    return isMachineWide(below) ? below : path;
}

} // namespace qm::host
