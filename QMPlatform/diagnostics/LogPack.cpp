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

/// A file of the pack. They are held in memory until they are scrubbed, so no copy of a real name reaches the disk.
struct Entry {
    std::string path;
    std::string bytes;
    /// Who wrote it, which says how far its names may be trusted to be the user's.
    LogPrivacy::Source source = LogPrivacy::Source::ownLog;
};

class Gathering {
public:
    Gathering(const Order& order, const host::FileSystem& files) : order(order), files(files) {}

    Result<std::vector<Entry>> all() && {
        return eventLogs().and_then([this] { return readsTraces(); }).map([this] {
            avidLog();
            crashReports();
            proToolsLog();
            return std::move(entries);
        });
    }

private:
    Result<> eventLogs() {
        for (const std::string_view name : {EventLog::fileName, EventLog::previousFileName})
            if (files.exists(order.logs / name))
                if (auto taken = take(order.logs / name, "", LogPrivacy::Source::ownLog); !taken)
                    return taken;
        return {};
    }

    Result<> readsTraces() {
        for (const Path& trace : recentFiles(order.logs / "Reads"))
            if (auto taken = take(trace, "Reads/", LogPrivacy::Source::readsTrace); !taken)
                return taken;
        return {};
    }

    void avidLog() {
        const auto log = AvidVideoEngine::newestLog(order.avid, files);
        auto end = log && changedWithin(*log, avidLogDays) ? tail(*log, order.avidTail, files) : std::nullopt;
        if (!end)
            return;
        // The cut can fall inside a path, whose rest would no longer be known for one.
        if (order.privacy && std::ssize(*end) >= order.avidTail)
            end->erase(0, end->find('\n'));
        entries.push_back({"Avid/" + log->name(), std::move(*end), LogPrivacy::Source::otherProgram});
    }

    void crashReports() {
        constexpr std::array<std::string_view, 4> extensions{"ips", "crash", "hang", "diag"};
        for (const Path& report : recentFiles(order.crashes))
            if (report.name().starts_with("Quillmar") && holds(extensions, report.extension()))
                std::ignore = take(report, "Crashes/", LogPrivacy::Source::crashReport);
    }

    void proToolsLog() {
        const auto log = ProToolsTraceWatcher::newest(order.proTools, files);
        if (!log || !changedWithin(*log, avidLogDays))
            return;
        if (auto lines = videoLines(*log, order.traceLines, files); lines && !lines->empty())
            entries.push_back({"ProTools/" + log->stem() + " (video track lines).txt", std::move(*lines),
                               LogPrivacy::Source::otherProgram});
    }

    Result<> take(const Path& file, const std::string& folder, LogPrivacy::Source source) {
        return files.read(file).map([&](std::string bytes) {
            entries.push_back({folder + file.name(), std::move(bytes), source});
        });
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
    std::vector<Entry> entries;
};

/// Every text is read before any is scrubbed, so that a name learned from any of them is replaced in all.
void replaceNames(std::vector<Entry>& entries, LogPrivacy& privacy) {
    for (Entry& entry : entries) {
        entry.bytes = repairedUtf8(entry.bytes);
        privacy.learn(entry.source, Path(entry.path).name(), entry.bytes);
    }
    for (Entry& entry : entries) {
        const Path path(entry.path);
        entry.bytes = privacy.scrub(entry.source, entry.bytes);
        entry.path = (path.parent() / privacy.scrubName(entry.source, path.name())).string();
    }
    entries.push_back({"Names.txt", privacy.legend()});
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
    auto entries = Gathering(order, services.files).all();
    if (!entries)
        return failWith(entries.error());
    if (entries->empty())
        return failWith(NothingToPack{});
    if (order.privacy)
        replaceNames(*entries, *order.privacy);
    if (const std::string note = trimSpacesAndNewlines(order.note); !note.empty())
        entries->push_back({std::string(noteFile), note + "\n"});

    auto paths = mapped(*entries, [](const Entry& entry) { return entry.path; });
    std::ranges::stable_sort(paths, TextLess{});
    return zipped(*entries, order, services).map([&](const Path& zip) { return Made{zip, std::move(paths)}; });
}

/// In blocks: the log can have hundreds of megabytes, and Pro Tools is still writing it.
std::optional<std::string> videoLines(const Path& log, std::size_t last, const host::FileSystem& files) {
    constexpr std::size_t blockSize = 256 << 10;
    const auto file = files.openForReading(log);
    if (!file)
        return std::nullopt;
    std::deque<std::string> lines;
    std::string unsearched;
    bool ended = false;
    for (std::int64_t offset = 0; !ended; offset += blockSize) {
        const auto block = (*file)->read(offset, blockSize);
        if (!block)
            return std::nullopt;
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
