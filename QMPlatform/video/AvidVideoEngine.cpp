/*
 * Finds the newest video engine log and works out from its text which video card is in use.
 * AvidVideoCardReader calls card() on just the complete lines added since its last read, and keeps
 * its previous answer when they report nothing. Its path, offset and card belong together and are
 * reset together when the log changes.
 */
#include "QMPlatform/video/AvidVideoEngine.h"

#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMHost/Bundle.h"

#include <limits>

namespace qm {
namespace {

struct MarkedLine {
    std::size_t at = 0;
    /// What follows the marker.
    std::string rest;
};

std::optional<MarkedLine> lastLine(std::string_view log, std::string_view marker) {
    // Searches from the back, so the latest report wins. The position is kept so that two markers
    // found in the same text can be compared by age.
    const std::size_t at = log.rfind(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view after = log.substr(at + marker.size());
    return MarkedLine{at, trimSpacesAndNewlines(repairedUtf8(after.substr(0, after.find('\n'))))};
}

ProToolsVideo::VideoCard describedCard(const MarkedLine& hardware) {
    const auto pieces = split(hardware.rest, ", model:");
    // " Alpha, model: Beta" becomes "Alpha Beta"; without a model, the outer trim removes the
    // space left after "Alpha".
    const std::string name = trimSpaces(trimSpaces(pieces[0]) + " " + (pieces.size() > 1 ? trimSpaces(pieces[1]) : ""));
    if (name.empty())
        return ProToolsVideo::NoCard{};
    return ProToolsVideo::NamedCard{name};
}

bool isEngineLog(const std::string& name) {
    return name.starts_with("Pro_Tools_Video_") && name.ends_with(".LOG") && !contains(name, "Advanced");
}

} // namespace

Path AvidVideoEngine::logFolder(const Path& home) {
    return home / "Library/Logs/Avid";
}

std::optional<std::string> AvidVideoEngine::runningVersion(const host::Workspace& workspace,
                                                           const host::FileSystem& files) {
    const auto engine = workspace.application(bundleID);
    return engine && !engine->bundlePath.empty() ? version(engine->bundlePath, files) : std::nullopt;
}

std::optional<std::string> AvidVideoEngine::version(const Path& application, const host::FileSystem& files) {
    return host::Bundle::at(application, files).shortVersion();
}

std::optional<Path> AvidVideoEngine::newestLog(const Path& folder, const host::FileSystem& files) {
    constexpr Date distantPast{std::numeric_limits<double>::lowest()};
    std::optional<Path> newest;
    Date newestDate = distantPast;
    for (const std::string& name : files.names(folder).value_or(std::vector<std::string>())) {
        if (!isEngineLog(name))
            continue;
        const auto attributes = files.attributes(folder / name);
        // A file without attributes counts as the oldest possible, yet is still taken when it
        // comes first, so a lone log is found regardless. On equal dates the earlier name in the
        // listing stays.
        if (const Date date = attributes ? attributes->modified : distantPast; !newest || date > newestDate) {
            newest = folder / name;
            newestDate = date;
        }
    }
    return newest;
}

std::optional<ProToolsVideo::VideoCard> AvidVideoEngine::card(std::string_view log) {
    const auto hardware = lastLine(log, "GetHardwareDescription_DoIt, family:");
    const auto output = lastLine(log, "Open I/O Selected the ");
    // A selected output counts only if it was logged after the last hardware description and has a
    // name; otherwise the hardware line decides. An empty hardware line gives NoCard, which is a
    // report, unlike the absent result.
    if (output && (!hardware || output->at > hardware->at)) {
        if (const std::string name = trimSpaces(split(output->rest, ", ID#").front()); !name.empty())
            return ProToolsVideo::NamedCard{name};
    }
    return hardware ? std::optional(describedCard(*hardware)) : std::nullopt;
}

ProToolsVideo::VideoCard AvidVideoCardReader::read(const std::optional<Path>& log) {
    if (!log)
        return ProToolsVideo::UnknownCard{};
    if (log != url) {
        url = log;
        offset = 0;
        card = ProToolsVideo::UnknownCard{};
    }
    const std::string lines = newLines();
    // Advances by what was handed on, not by what the file held, so an unfinished line is read
    // again next time.
    offset += std::ssize(lines);
    card = AvidVideoEngine::card(lines).value_or(card);
    return card;
}

std::string AvidVideoCardReader::newLines() const {
    const auto readRest = [this](const auto& file) { return file->read(offset, std::string::npos); };
    std::string bytes = files.openForReading(*url).and_then(readRest).value_or("");
    const std::size_t lastBreak = bytes.rfind('\n');
    // "abc\nde" is cut to its first four bytes, and "de" waits for its line break. A failed open
    // or read gives no bytes, which leaves offset and card as they were.
    bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    return bytes;
}

} // namespace qm
