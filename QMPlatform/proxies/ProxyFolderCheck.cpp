#include "QMPlatform/proxies/ProxyFolderCheck.h"

#include "QMCore/support/Posix.h"

#include <fmt/core.h>

namespace qm::ProxyFolderCheck {

std::optional<int> prepare(host::FileSystem& files, const Path& folder, host::ProcessID ownProcess) {
    if (!files.isFolder(folder.parent())) {
        const auto parent = files.openForReading(folder.parent());
        return parent ? posix::notAFolder : parent.error().posix.value_or(posix::noSuchFile);
    }
    const auto made = files.makeFolder(folder, host::FileSystem::Access::everyone);
    if (!made && made.error().posix != posix::fileExists)
        return made.error().posix.value_or(posix::inputOutput);

    // In a shared folder, someone may have left a link under this name; opening it would empty the file it leads to.
    const Path test = folder / fmt::format(".quillmar-write-test-{}", ownProcess);
    files.remove(test);
    if (const auto opened = files.openForWriting(test, host::FileSystem::Existing::truncate); !opened)
        return opened.error().posix.value_or(posix::inputOutput);
    files.remove(test);
    return std::nullopt;
}

std::int64_t freeBytes(const host::FileSystem& files, const Path& folder, const Path& home) {
    return files.freeBytes(files.exists(folder) ? folder : home).value_or(0);
}

} // namespace qm::ProxyFolderCheck
