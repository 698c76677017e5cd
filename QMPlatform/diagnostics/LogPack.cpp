#include "QMPlatform/diagnostics/LogPack.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Lifetime.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Variant.h"
#include "QMPlatform/model/EventLog.h"
#include "QMPlatform/protools/ProToolsTraceWatcher.h"
#include "QMPlatform/video/AvidVideoEngine.h"

#include <algorithm>
#include <array>
#include <deque>

namespace qm::LogPack {
namespace {

constexpr std::string_view stampFormat = "yyyy-MM-dd HH.mm";
constexpr double day = 86'400;
/// How old Pro Tools' and the video engine's logs may be.
constexpr double avidLogDays = 2;

/// The last lines of a Pro Tools log that Quillmar reads, or why it can't be read.
Result<std::string> markedLines(const Path& log, std::size_t last, const host::FileSystem& files);

/// A file of the pack. They are held in memory until they are scrubbed, so no copy of a real name reaches the disk.
struct Entry {
    std::string path;
    std::string bytes;
    /// Who wrote it, which says how far its names may be trusted to be the user's.
    LogPrivacy::Source source = LogPrivacy::Source::ownLog;
};

/// A file that belongs in the pack but couldn't be read, by the path it would have had there.
struct LeftOut {
    std::string path;
    Error reason;
    LogPrivacy::Source source = LogPrivacy::Source::ownLog;
};

struct Gathered {
    std::vector<Entry> entries;
    std::vector<LeftOut> unread;
};

/// A file that can't be read costs only itself: it is left out and named, and the rest is packed.
class Gathering {
public:
    Gathering(const Order& order, const host::FileSystem& files) : order(order), files(files) {}

    Gathered all() && {
        eventLogs();
        readsTraces();
        avidLog();
        crashReports();
        proToolsLog();
        return std::move(gathered);
    }

private:
    void eventLogs() {
        for (const std::string_view name : {EventLog::fileName, EventLog::previousFileName})
            if (files.exists(order.logs / name))
                take(order.logs / name, "", LogPrivacy::Source::ownLog);
    }

    void readsTraces() {
        for (const Path& trace : recentFiles(order.logs / "Reads"))
            take(trace, "Reads/", LogPrivacy::Source::readsTrace);
    }

    void avidLog() {
        const auto log = AvidVideoEngine::newestLog(order.avid, files);
        if (!log || !changedWithin(*log, avidLogDays))
            return;
        auto end = files.readTail(*log, order.avidTail);
        if (!end)
            return leaveOut("Avid/" + log->name(), end.error(), LogPrivacy::Source::otherProgram);
        // The cut can fall inside a path, whose rest would no longer be known for one.
        if (order.privacy && std::ssize(*end) >= order.avidTail)
            end->erase(0, end->find('\n'));
        gathered.entries.push_back({"Avid/" + log->name(), std::move(*end), LogPrivacy::Source::otherProgram});
    }

    void crashReports() {
        constexpr std::array<std::string_view, 4> extensions{"ips", "crash", "hang", "diag"};
        for (const Path& report : recentFiles(order.crashes))
            if (report.name().starts_with("Quillmar") && holds(extensions, report.extension()))
                take(report, "Crashes/", LogPrivacy::Source::crashReport);
    }

    /// The newest log that can be read: one that can't leaves the one before it to be packed.
    void proToolsLog() {
        for (const Path& log : ProToolsTraceWatcher::logs(order.proTools, files)) {
            if (!changedWithin(log, avidLogDays))
                return;
            const std::string path = "ProTools/" + log.stem() + " (video track lines).txt";
            auto lines = markedLines(log, order.traceLines, files);
            if (!lines) {
                leaveOut(path, lines.error(), LogPrivacy::Source::otherProgram);
                continue;
            }
            if (!lines->empty())
                gathered.entries.push_back({path, std::move(*lines), LogPrivacy::Source::otherProgram});
            return;
        }
    }

    void take(const Path& file, const std::string& folder, LogPrivacy::Source source) {
        if (auto bytes = files.read(file))
            gathered.entries.push_back({folder + file.name(), std::move(*bytes), source});
        else
            leaveOut(folder + file.name(), bytes.error(), source);
    }

    void leaveOut(std::string path, Error reason, LogPrivacy::Source source) {
        gathered.unread.push_back({std::move(path), std::move(reason), source});
    }

    bool changedWithin(const Path& file, double days) const {
        const auto attributes = files.attributes(file);
        return attributes && attributes->isFile() && order.now - attributes->modified <= days * day;
    }

    std::vector<Path> recentFiles(const Path& folder) const {
        const auto names = files.names(folder).value_or(std::vector<std::string>());
        return filtered(mapped(names, [&](const std::string& name) { return folder / name; }),
                        [&](const Path& file) { return changedWithin(file, order.readsDays); });
    }

    const Order& order;
    const host::FileSystem& files;
    Gathered gathered;
};

/// A file's path within the pack, with the names in its file name replaced.
std::string scrubbedPath(const std::string& path, LogPrivacy::Source source, const LogPrivacy& privacy) {
    const Path file(path);
    return (file.parent() / privacy.scrubName(source, file.name())).string();
}

/// Every text is read before any is scrubbed, so that a name learned from any of them is replaced in all.
void replaceNames(Gathered& gathered, LogPrivacy& privacy) {
    auto& entries = gathered.entries;
    for (Entry& entry : entries) {
        entry.bytes = repairedUtf8(entry.bytes);
        privacy.learn(entry.source, Path(entry.path).name(), entry.bytes);
    }
    // An unread report's file name still names the computer.
    for (const LeftOut& file : gathered.unread)
        privacy.learn(file.source, Path(file.path).name(), "");
    for (Entry& entry : entries) {
        entry.bytes = privacy.scrub(entry.source, entry.bytes);
        entry.path = scrubbedPath(entry.path, entry.source, privacy);
    }
    for (LeftOut& file : gathered.unread)
        file.path = scrubbedPath(file.path, file.source, privacy);
    entries.push_back({"Names.txt", privacy.legend()});
}

/// Each file that couldn't be read, and why, one to a line.
std::string unreadList(const std::vector<LeftOut>& unread) {
    return join(mapped(unread, [](const LeftOut& file) { return file.path + ": " + file.reason.description + "\n"; }),
                "");
}

Result<> write(const std::vector<Entry>& entries, const Path& folder, host::FileSystem& files) {
    for (const Entry& entry : entries) {
        const Path file = folder / entry.path;
        auto written =
            files.makeFolders(file.parent()).and_then([&] { return files.writeAtomically(file, entry.bytes); });
        if (!written)
            return written;
    }
    return {};
}

/// The zip is made beside the packed folder and then moved, so that a failure never costs an earlier one.
Result<Path, Failure> zipped(const std::vector<Entry>& entries, const Order& order, const Services& services) {
    host::FileSystem& files = services.files;
    const auto working = files.makeUniqueFolder(services.temporary, "qm-logpack-");
    if (!working)
        return failWith(working.error());
    const Subscription tidyUp([&] { files.removeTree(*working); });

    const std::string name = "Quillmar log " + services.clock.local(order.now).format(stampFormat);
    const Path draft = *working / (name + ".zip");
    const Path zip = order.to / draft.name();
    if (const auto written = write(entries, *working / name, files); !written)
        return failWith(written.error());
    if (const auto made = services.archiver.zip(*working / name, draft); !made)
        return failWith(ZipFailed{made.error()});
    if (const auto moved = files.makeFolders(order.to).and_then([&] { return files.move(draft, zip); }); !moved)
        return failWith(moved.error());
    return zip;
}

} // namespace

Path crashFolder(const Path& home) {
    return home / "Library/Logs/DiagnosticReports";
}

Path proToolsFolder(const Path& home) {
    return home / "Library/Logs/Avid";
}

std::string description(const Failure& failure) {
    return match(
        failure, [](const ZipFailed& zip) { return "The zip couldn't be made: " + zip.reason.description; },
        [](NothingToPack) { return std::string("There is nothing to pack: no log was found."); },
        [](const Error& error) { return error.description; });
}

Result<Made, Failure> make(Order order, const Services& services) {
    auto gathered = Gathering(order, services.files).all();
    auto& entries = gathered.entries;
    // What couldn't be read is no pack on its own, and the reason for the first says why.
    if (entries.empty() && !gathered.unread.empty())
        return failWith(gathered.unread.front().reason);
    if (entries.empty())
        return failWith(NothingToPack{});
    if (order.privacy)
        replaceNames(gathered, *order.privacy);
    if (!gathered.unread.empty())
        entries.push_back({std::string(unreadFile), unreadList(gathered.unread)});
    if (const std::string note = trimSpacesAndNewlines(order.note); !note.empty())
        entries.push_back({std::string(noteFile), note + "\n"});

    auto paths = mapped(entries, [](const Entry& entry) { return entry.path; });
    std::ranges::stable_sort(paths, TextLess{});
    return zipped(entries, order, services).map([&](const Path& zip) { return Made{zip, std::move(paths)}; });
}

std::optional<std::string> videoLines(const Path& log, std::size_t last, const host::FileSystem& files) {
    return toOptional(markedLines(log, last, files));
}

namespace {

/// In blocks: the log can have hundreds of megabytes, and Pro Tools is still writing it.
Result<std::string> markedLines(const Path& log, std::size_t last, const host::FileSystem& files) {
    constexpr std::size_t blockSize = 256 << 10;
    const auto file = files.openForReading(log);
    if (!file)
        return failWith(file.error());
    std::deque<std::string> lines;
    std::string unsearched;
    bool ended = false;
    for (std::int64_t offset = 0; !ended; offset += blockSize) {
        const auto block = (*file)->read(offset, blockSize);
        if (!block)
            return failWith(block.error());
        unsearched += *block;
        ended = block->size() < blockSize;
        const std::size_t whole = ended ? unsearched.size() : unsearched.rfind('\n') + 1;
        for (const std::string_view line : ProToolsTraceReader::wanted().lines({unsearched.data(), whole})) {
            lines.emplace_back(line);
            if (lines.size() > last)
                lines.pop_front();
        }
        unsearched.erase(0, whole);
    }
    return repairedUtf8(join(mapped(lines, [](const std::string& line) { return line + "\n"; }), ""));
}

} // namespace

std::optional<std::string> tail(const Path& url, std::int64_t bytes, const host::FileSystem& files) {
    return toOptional(files.readTail(url, bytes));
}

std::optional<bool> lastRunQuit(std::string_view logTail) {
    const auto lines = filtered(split(logTail, "\n"), [](const auto& line) { return !trimSpaces(line).empty(); });
    if (lines.empty())
        return std::nullopt;
    // The copy in Applications starts before the one that made it has quit.
    if (contains(lines.back(), "  LAUNCH · moved to "))
        return true;
    const auto lastLaunch =
        std::find_if(lines.rbegin(), lines.rend(), [](const auto& line) { return contains(line, "  LAUNCH · "); });
    return std::any_of(lines.rbegin(), lastLaunch, [](const auto& line) { return line.ends_with("  QUIT"); });
}

} // namespace qm::LogPack
