/*
 * Writes a batch of files so that none takes its own name until the bytes of all have been
 * written. publish() drafts each file beside its destination, then moves the drafts into place in
 * order, while appendTo() writes straight to the file.
 */
#include "standins/editor/Transfer.h"

#include <fmt/core.h>

namespace qm::standin {

namespace {

Result<> write(host::FileSystem& files, const Path& file, std::string_view bytes, host::FileSystem::Existing existing) {
    return files.makeFolders(file.parent())
        .and_then([&] { return files.openForWriting(file, existing); })
        .and_then([&](const auto& opened) { return opened->append(bytes); });
}

} // namespace

Result<> publish(host::FileSystem& files, const std::vector<Transfer>& transfers) {
    // The index keeps apart the drafts of transfers that share a folder.
    const auto draft = [&](std::size_t index) {
        return transfers[index].path.parent() / fmt::format(".draft {}", index);
    };
    Result<> outcome;
    // The first failure ends both loops, so nothing is moved unless every draft was written.
    for (std::size_t index = 0; outcome && index < transfers.size(); ++index)
        outcome = write(files, draft(index), transfers[index].bytes, host::FileSystem::Existing::truncate);
    for (std::size_t index = 0; outcome && index < transfers.size(); ++index)
        outcome = files.move(draft(index), transfers[index].path);
    return outcome;
}

Result<> appendTo(host::FileSystem& files, const Path& file, std::string_view bytes) {
    return write(files, file, bytes, host::FileSystem::Existing::keep);
}

} // namespace qm::standin
