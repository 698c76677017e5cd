#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace qm {

/// The application's log: one time-stamped line per event, in a file that is kept under a cap by rotating it to one
/// previous file. Any thread may write. What can't be written is dropped without a word.
class EventLog {
public:
    static constexpr std::string_view fileName = "Quillmar.log";
    static constexpr std::string_view previousFileName = "Quillmar.previous.log";
    /// The application's own log lies here, below the user's home, and has this cap.
    static constexpr std::string_view standardFolder = "Library/Logs/Quillmar";
    static constexpr std::int64_t standardCap = 1 << 20;

    EventLog(const Path& folder, std::int64_t cap, host::FileSystem& files, const host::Clock& clock);

    /// By convention an upper-case category, " · " and the details.
    void operator()(std::string_view text);

    const Path& dir() const { return dir_; }
    const Path& url() const { return url_; }
    /// Whether the previous run logged its QUIT; absent when there was no earlier log.
    std::optional<bool> lastRunQuit() const { return lastRunQuit_; }

private:
    void open();
    void rotate();

    host::FileSystem& files;
    const host::Clock& clock;
    const Path dir_;
    const Path url_;
    const std::int64_t cap;
    std::optional<bool> lastRunQuit_;

    std::mutex mutex;
    std::unique_ptr<host::WritableFile> handle;
    std::int64_t written = 0;
};

} // namespace qm
