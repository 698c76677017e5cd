/*
 * Learns about a running Acoustica from the workspace, its settings file and its open files.
 * offsets is the common base for questions about progress: it tells how far the process is in its
 * files, and linkBytes narrows that to the link from Pro Tools. Results aren't cached, so a caller
 * that wants to see movement must compare two calls itself.
 */
#include "QMPlatform/editors/AcousticaProcess.h"

#include "QMCore/model/AcousticaEdition.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <algorithm>
#include <utility>

namespace qm::AcousticaProcess {

namespace {

std::string withoutEntities(std::string text) {
    // The ampersand comes last, so that it never starts another reference.
    constexpr std::pair<const char*, const char*> entities[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [reference, character] : entities)
        text = replaceAll(text, reference, character);
    return text;
}

} // namespace

std::optional<host::RunningApplication> running(const host::Workspace& workspace) {
    return workspace.firstApplication(
        [](const host::RunningApplication& app) { return AcousticaEdition::isEditor(app.bundleID); });
}

Path temporaryFolder(const host::FileSystem& files, const host::Places& places) {
    static const Regex setting(R"re(<TEMPORARYFOLDERPATH Value="([^"]*)")re");
    const auto settings = files.read(places.home / "Library/Application Support/Acon Digital/Acoustica8.xml");
    // The match comes before the entities are undone: a quotation mark inside the path is stored
    // as &quot;, and decoding it earlier would end the value too soon.
    const auto found = settings && isValidUtf8(*settings) ? setting.firstMatch(*settings) : std::nullopt;
    const Path chosen(found ? withoutEntities((*found)[1]) : "");
    // A value that isn't an absolute path gives way to the default cache folder.
    return chosen.isAbsolute() ? places.onHost(chosen) : places.home / "Library/Caches/Acon Digital/Acoustica8";
}

std::map<Path, std::int64_t> offsets(const host::SystemInfo& system, host::ProcessID pid,
                                     const std::function<bool(const Path&)>& keep) {
    std::map<Path, std::int64_t> furthest;
    for (const host::OpenFile& file : system.openFiles(pid)) {
        if (!keep(file.path))
            continue;
        // A path met for the first time starts at 0, so a file that is open but unread still gets
        // an entry. Two descriptors at 1000 and 4000 give 4000.
        std::int64_t& offset = furthest[file.path];
        offset = std::max(offset, file.offset);
    }
    return furthest;
}

std::optional<std::int64_t> linkBytes(const host::SystemInfo& system, host::ProcessID pid) {
    const auto isLink = [](const Path& path) { return path.string().ends_with("acon-digital-acoustica-transfer_in"); };
    std::optional<std::int64_t> largest;
    // An open link of which nothing has been read gives 0, which callers can tell from the absent
    // value.
    for (const auto& [path, offset] : offsets(system, pid, isLink))
        largest = std::max(largest.value_or(0), offset);
    return largest;
}

} // namespace qm::AcousticaProcess
