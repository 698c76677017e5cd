/*
 * Appends time-stamped lines to a file and moves it aside before a line would take it past the
 * cap. The byte count is kept in memory, taken from the file's size at each opening.
 */
#include "QMPlatform/model/EventLog.h"

#include "QMCore/support/Unicode.h"
#include "QMPlatform/diagnostics/LogPack.h"

#include <fmt/core.h>

namespace qm {
namespace {

constexpr std::int64_t lastRunTailBytes = 4096;

} // namespace

EventLog::EventLog(const Path& folder, std::int64_t cap, host::FileSystem& files, const host::Clock& clock)
    : files(files), clock(clock), dir_(folder), url_(folder / fileName), cap(cap) {
    files.makeFolders(dir_);
    // Read before this run writes its own lines or rotates the file away. The tail may begin in
    // the middle of a character, hence the repair.
    if (const auto tail = LogPack::tail(url_, lastRunTailBytes, files))
        lastRunQuit_ = LogPack::lastRunQuit(repairedUtf8(*tail));
    open();
    if (written > cap)
        rotate();
}

void EventLog::operator()(std::string_view text) {
    const std::scoped_lock lock(mutex);
    // The time is taken under the lock, so lines are stamped in the order they are written.
    const std::string line = fmt::format("{}  {}\n", clock.local(clock.now()).format("yyyy-MM-dd HH:mm:ss.SSS"), text);
    if (written + std::ssize(line) > cap)
        rotate();
    if (handle)
        handle->append(line);
    written += std::ssize(line);
}

void EventLog::open() {
    if (auto opened = files.openForWriting(url_, host::FileSystem::Existing::keep))
        handle = std::move(*opened);
    written = handle ? handle->size().value_or(0) : 0;
}

void EventLog::rotate() {
    handle.reset();
    // The move replaces the older file only once it is sure, so a rotation that fails loses nothing.
    files.move(url_, dir_ / previousFileName);
    open();
}

} // namespace qm
