/*
 * Makes a uniquely named folder and resolves the paths that tests give against it. Writing and
 * appending share one helper and differ only in whether existing contents are kept. Set-up steps
 * go through must, which turns a failure into an exception.
 */
#include "tests/support/ScratchFolder.h"

#include "tests/support/Must.h"

namespace qm::testing {

// Not under TMPDIR: sockets live in here, and their paths must stay short.
ScratchFolder::ScratchFolder() : folder(must(files.makeUniqueFolder(must(files.resolved(Path("/tmp"))), "qm-"))) {}

ScratchFolder::~ScratchFolder() {
    // No must here: a destructor that throws would end the process.
    files.removeTree(folder);
}

host::Places ScratchFolder::places() const {
    return {.home = makeFolder("home"),
            .loginName = "sam",
            .fullName = "Sam Okafor",
            .temporary = makeFolder("tmp"),
            .desktop = folder / "home/Desktop",
            .currentFolder = folder,
            .root = makeFolder("root")};
}

Path ScratchFolder::write(std::string_view path, std::string_view bytes) const {
    return put(path, bytes, host::FileSystem::Existing::truncate);
}

Path ScratchFolder::append(std::string_view path, std::string_view bytes) const {
    return put(path, bytes, host::FileSystem::Existing::keep);
}

Path ScratchFolder::makeFolder(std::string_view path) const {
    must(files.makeFolders(place(path)));
    return place(path);
}

std::string ScratchFolder::read(std::string_view path) const {
    // Any failure to read gives an empty string, not just a missing file.
    return files.read(place(path)).value_or("");
}

Path ScratchFolder::place(std::string_view path) const {
    // "a/b" lands below the folder, while "/x/y" is taken as it is, even if it lies elsewhere.
    return path.starts_with('/') ? Path(path) : folder / path;
}

Path ScratchFolder::put(std::string_view path, std::string_view bytes, host::FileSystem::Existing existing) const {
    Path file = place(path);
    must(files.makeFolders(file.parent()));
    // The file object is a temporary, gone before the path is returned.
    must(must(files.openForWriting(file, existing))->append(bytes));
    return file;
}

} // namespace qm::testing
