/*
 * Polls a growing log. Each look() picks the newest log by name, reads the bytes past `offset` and
 * feeds the whole lines among them to `reader_`. `offset` and `reader_` go together: a change of
 * file, or a size below `offset`, resets both, because what the reader has gathered holds only for
 * the bytes before `offset`.
 */
#include "QMPlatform/protools/ProToolsTraceWatcher.h"

#include "QMCore/support/Collections.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

ProToolsTraceWatcher::ProToolsTraceWatcher(const host::FileSystem& files, Path folder)
    : files(files), folder_(std::move(folder)) {}

std::optional<Path> ProToolsTraceWatcher::newest(const Path& folder, const host::FileSystem& files) {
    const auto all = logs(folder, files);
    return all.empty() ? std::nullopt : std::optional(all.front());
}

std::vector<Path> ProToolsTraceWatcher::logs(const Path& folder, const host::FileSystem& files) {
    auto names = filtered(files.names(folder).value_or(std::vector<std::string>()), [](const std::string& name) {
        return name.starts_with("Pro_Tools_2") && name.ends_with(".txt");
    });
    std::ranges::sort(names, std::greater<>());
    return mapped(names, [&](const std::string& name) { return folder / name; });
}

ProToolsTraceReader ProToolsTraceWatcher::look() {
    // When the last log disappears this is also a change, from a path to none, and it empties the
    // reader.
    if (auto current = newest(folder_, files); current != file) {
        file = std::move(current);
        startOver();
    }
    if (!file)
        return reader_;
    if (const auto log = files.openForReading(*file)) {
        // A size that can't be had counts as 0, so after earlier reading it starts the log over.
        const std::int64_t size = (*log)->size().value_or(0);
        if (size < offset)
            startOver();
        readLines(**log, size);
    }
    return reader_;
}

void ProToolsTraceWatcher::startOver() {
    offset = 0;
    reader_ = {};
}

/// In pieces that stay in the processor's cache, since the first look at a log can meet hundreds of megabytes.
void ProToolsTraceWatcher::readLines(const host::ReadableFile& log, std::int64_t size) {
    std::int64_t pieceSize = 256 << 10;
    std::string buffer;
    while (offset < size) {
        buffer.resize(static_cast<std::size_t>(std::min(pieceSize, size - offset)));
        // A failed read gives an empty piece, which ends the loop below with `offset` unmoved, so
        // the next look tries the same bytes again.
        const std::string_view piece(buffer.data(), log.readInto(offset, buffer.data(), buffer.size()).value_or(0));
        if (const std::size_t lastFeed = piece.rfind('\n'); lastFeed != std::string_view::npos) {
            reader_.feed(piece.substr(0, lastFeed + 1));
            offset += static_cast<std::int64_t>(lastFeed + 1);
        } else if (std::ssize(piece) == pieceSize) {
            // One line fills the whole piece, so the same offset is read again with twice the
            // room: 256 KiB, then 512 KiB.
            pieceSize *= 2;
        } else {
            // The log ends in an unfinished line, which stays unread until a later look finds its
            // line feed.
            return;
        }
    }
}

} // namespace qm
