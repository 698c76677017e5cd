/*
 * Builds whole-file reads, listings and nested folder creation from the basic calls that a
 * subclass provides. Both read() and readTail() of a FileSystem end in ReadableFile::read(), which
 * cuts a request down to the bytes that the file has.
 */
#include "QMHost/FileSystem.h"

#include "QMCore/support/Posix.h"

#include <algorithm>
#include <limits>

namespace qm::host {

Result<std::string> ReadableFile::read(std::int64_t offset, std::size_t count) const {
    // Counts come from files' own headers, so memory is only set aside for bytes that are there.
    const auto total = size();
    if (!total)
        return failWith(total.error());
    if (offset < 0)
        return fail(posix::words(posix::invalidArgument), posix::invalidArgument);
    // In a file of 100 bytes, offset 90 and count 50 ask for 10 bytes; an offset past the end asks
    // for none.
    std::string bytes(std::min(count, static_cast<std::size_t>(std::max<std::int64_t>(*total - offset, 0))), '\0');
    const auto filled = readInto(offset, bytes.data(), bytes.size());
    if (!filled)
        return failWith(filled.error());
    bytes.resize(*filled);
    return bytes;
}

bool FileSystem::isFolder(const Path& path) const {
    const auto found = attributes(path);
    return found && found->isFolder();
}

Result<std::vector<FolderEntry>> FileSystem::list(const Path& folder) const {
    auto found = names(folder);
    if (!found)
        return failWith(found.error());
    std::vector<FolderEntry> entries;
    for (std::string& name : *found)
        if (const auto facts = attributes(folder / name))
            entries.push_back({std::move(name), *facts});
    return entries;
}

Result<std::string> FileSystem::read(const Path& path) const {
    return readTail(path, std::numeric_limits<std::int64_t>::max());
}

Result<std::string> FileSystem::readTail(const Path& path, std::int64_t bytes) const {
    const auto file = openForReading(path);
    if (!file)
        return failWith(file.error());
    const auto size = (*file)->size();
    if (!size)
        return failWith(size.error());
    // The clamp turns read()'s huge count into the whole file; 30 bytes of 100 start at offset 70.
    const std::int64_t count = std::clamp<std::int64_t>(bytes, 0, *size);
    return (*file)->read(*size - count, static_cast<std::size_t>(count));
}

Result<> FileSystem::makeFolders(const Path& path, Access access) {
    auto made = makeFolder(path, access);
    // Climbs only when a parent is missing, and stops at a path that is its own parent.
    if (!made && made.error().posix == posix::noSuchFile && !path.parent().empty() && path.parent() != path) {
        // The folders above get the default access; only the last one gets the caller's.
        if (auto above = makeFolders(path.parent()); !above)
            return above;
        made = makeFolder(path, access);
    }
    // Any failure is forgiven if the folder is there by now, even if someone else made it
    // meanwhile.
    return made || isFolder(path) ? Result<>() : made;
}

} // namespace qm::host
