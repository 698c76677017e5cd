#pragma once

#include "QMCore/diagnostics/LogPrivacy.h"
#include "QMCore/support/Date.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"
#include "QMHost/Archiver.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// The zip of logs that the user sends to the makers, or keeps.
namespace qm::LogPack {

inline constexpr std::string_view noteFile = "Note.txt";
/// Names the files that couldn't be read, and why.
inline constexpr std::string_view unreadFile = "Unreadable.txt";

Path crashFolder(const Path& home);
Path proToolsFolder(const Path& home);

struct Order {
    /// The folders of the event log, the Avid Video Engine's logs, the crash reports and Pro Tools' logs.
    Path logs;
    Path avid;
    Path crashes;
    Path proTools;
    /// Absent when the real names may stay.
    std::optional<LogPrivacy> privacy = std::nullopt;
    /// The user's own words, which are never scrubbed.
    std::string note = {};
    /// The folder that receives the zip.
    Path to = {};
    Date now = {};
    /// How old a reads trace or a crash report may be.
    double readsDays = 7;
    /// How much is taken from the end of the video engine's log (bytes) and of Pro Tools' (lines).
    std::int64_t avidTail = 4 << 20;
    std::size_t traceLines = 5000;
};

struct Services {
    host::FileSystem& files;
    host::Archiver& archiver;
    const host::Clock& clock;
    /// Where the working folder is made.
    Path temporary;
};

struct Made {
    Path zip;
    /// Relative to the packed folder, and sorted.
    std::vector<std::string> files;

    bool operator==(const Made&) const = default;
};

struct ZipFailed {
    Error reason;
};
struct NothingToPack {};
/// An Error is the file system's.
using Failure = std::variant<ZipFailed, NothingToPack, Error>;

std::string description(const Failure& failure);

/// Blocks until the zip is in its folder, where it replaces one from the same minute. Nothing else is left behind.
Result<Made, Failure> make(Order order, const Services& services);

/// The last lines of a Pro Tools log that Quillmar reads, each with its line feed; absent when it can't be read.
std::optional<std::string> videoLines(const Path& log, std::size_t last, const host::FileSystem& files);

/// The last bytes of a file, or all of a shorter one; absent when it can't be read.
std::optional<std::string> tail(const Path& url, std::int64_t bytes, const host::FileSystem& files);
/// Whether a QUIT line follows the last launch line, or the last line is of the move to Applications;
/// absent for a blank text.
std::optional<bool> lastRunQuit(std::string_view logTail);

} // namespace qm::LogPack
