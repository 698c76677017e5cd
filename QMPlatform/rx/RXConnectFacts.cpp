/*
 * Turns RX's setup and its Connect folders into lines and records for a log. The places helper
 * finds the folders and settings, and the methods here read the file system around them. For
 * folder facts, one record is made per place and filled from the folder's contents or, when a
 * custom folder is missing, from its neighbours. Names and details in those records are sorted
 * first and then cut to a fixed number. A separate, bounded search looks for marked names outside
 * the standard Connect folders.
 */
#include "QMPlatform/rx/RXConnectFacts.h"

#include "QMCore/rx/ConnectFileName.h"
#include "QMCore/rx/RXEdition.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/FileURL.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMHost/Bundle.h"
#include "QMPlatform/model/AX.h"
#include "QMPlatform/model/TransferFolder.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace qm {

namespace {

constexpr std::size_t mostNames = 6;
constexpr std::size_t mostDetails = 8;
constexpr std::size_t longestName = 70;

// Sorting comes before the cut, so the six names kept are the first in text order, not the first
// found. The min keeps resize from padding a shorter list with empty names.
std::vector<std::string> firstSorted(std::vector<std::string> names) {
    std::ranges::stable_sort(names, TextLess{});
    names.resize(std::min(names.size(), mostNames));
    return names;
}

bool speaksOfSessionData(const std::string& key) {
    const std::string lower = lowercased(key);
    return contains(lower, "sessiondata") || contains(lower, "session data") || contains(lower, "tempfolder");
}

std::string_view kindWords(const PropertyValue& value) {
    if (std::holds_alternative<std::string>(value))
        return "text";
    return std::holds_alternative<PropertyData>(value) ? "data" : "another kind";
}

struct TransferFile {
    ConnectFileName name;
    Path path;
    host::FileAttributes attributes;
};

std::string detailLine(const host::FileSystem& files, const TransferFile& file, Date now) {
    auto head = TransferFolder::head(files, file.path);
    // The head is raw file bytes and may not be valid UTF-8, so it is repaired before it goes into
    // the line. A head that can't be read stays absent.
    if (head)
        head = repairedUtf8(*head);
    return EditorInFront::fileWords({.tab = file.name.tab,
                                     .kind = rawValue(file.name.kind),
                                     .bytes = file.attributes.size,
                                     .head = head,
                                     .age = now - file.attributes.modified});
}

/// Looks through a few folders, not too deeply or for too long, for names that carry RX Connect's mark.
class TransferFileSearch {
public:
    explicit TransferFileSearch(const host::FileSystem& files) : files(files) {}

    void search(const Path& root, int depth) {
        // The count starts again for each root, so a crowded one can't use up the next one's
        // allowance. The found set keeps growing across calls.
        examined = 0;
        descend(root.standardized(), depth);
    }

    std::set<Path> found;

private:
    static constexpr int mostEntries = 4000;

    static bool isPackage(const Path& folder) {
        constexpr std::array<std::string_view, 8> extensions{"app",       "bundle",    "framework", "plugin",
                                                             "aaxplugin", "component", "vst3",      "pkg"};
        return holds(extensions, lowercased(folder.extension()));
    }

    bool isLink(const Path& entry) const {
        // The parent is resolved first, so a link higher up the path doesn't make everything below
        // it look like a link. An entry that can't be resolved counts as a link and isn't entered.
        const auto folder = files.resolved(entry.parent());
        return !folder || toOptional(files.resolved(entry)) != *folder / entry.name();
    }

    // Works depth first. The folder itself counts as a level, so 1 lists its names without
    // entering a subfolder.
    void descend(const Path& folder, int levels) {
        for (const std::string& name : files.names(folder).value_or(std::vector<std::string>{})) {
            // Passing the limit ends the outer loops too: the count stays above it, so each
            // enclosing folder stops at its next name.
            if (++examined > mostEntries)
                return;
            const Path entry = folder / name;
            if (contains(name, "[rx-connect]"))
                found.insert(entry);
            // The level test comes first and spares the file-system calls at the last level. Not
            // following links avoids endless loops and walks that leave the root.
            if (levels > 1 && files.isFolder(entry) && !isPackage(entry) && !isLink(entry))
                descend(entry, levels - 1);
        }
    }

    const host::FileSystem& files;
    int examined = 0;
};

} // namespace

std::vector<std::string> RXConnectFacts::settingWords() const {
    const std::vector<std::string> domains = rx.editorDomains();
    if (domains.empty())
        return {"no RX editor's preferences file found"};
    return mapped(domains, [this](const std::string& domain) {
        const std::string setting = rx.readSetting(domain, RXEdition::sessionDataKey).value_or("");
        return fmt::format("RX {} ({}): {}", RXEdition::versionOfPreferencesDomain(domain).value_or(0), domain,
                           setting.empty() ? "not set, " + settingNote(domain) : setting);
    });
}

std::string RXConnectFacts::settingNote(std::string_view domain) const {
    const PropertyDictionary values = rx.preferences(domain);
    std::vector<std::string> words;
    // Tells key names and the kind of their values, not the values. Six keys at most are named,
    // while the count in the result covers the whole dictionary.
    for (const auto& [key, value] : values)
        if (words.size() < mostNames && speaksOfSessionData(key))
            words.push_back(fmt::format("\"{}\" holds {}", key, kindWords(value)));
    return fmt::format("{} keys read{}", values.size(), words.empty() ? "" : ", of them " + join(words, ", "));
}

std::vector<EditorInFront::ConnectFolder> RXConnectFacts::folderFacts(Date now) const {
    std::vector<RXConnectPlace> all = rx.sessionDataPlaces();
    append(all, rx.setFolders());
    return mapped(all, [&](const RXConnectPlace& place) { return facts(place, now); });
}

EditorInFront::ConnectFolder RXConnectFacts::facts(const RXConnectPlace& place, Date now) const {
    EditorInFront::ConnectFolder folder{.version = place.version.value_or(0), .exists = files.exists(place.folder)};
    if (place.custom)
        folder.setTo = places.canonical(place.folder.parent()).string();
    if (folder.exists)
        describeContents(place.folder, now, folder);
    else if (place.custom)
        folder.others = foldersBeside(place.folder);
    return folder;
}

void RXConnectFacts::describeContents(const Path& path, Date now, EditorInFront::ConnectFolder& folder) const {
    // Stands in for attributes that can't be read. Its date lies so far back that such a file
    // sorts behind those with ordinary dates and is the first to fall to the cut in details.
    constexpr host::FileAttributes unreadable{.modified = {-62'135'769'600}};
    std::vector<TransferFile> transfers;
    std::vector<std::string> others;
    for (const std::string& name : rx.sortedNames(path)) {
        if (name.starts_with('.'))
            continue;
        if (const auto parsed = ConnectFileName::parse(name))
            transfers.push_back({*parsed, path / name, files.attributes(path / name).value_or(unreadable)});
        else
            others.push_back(firstCharacters(name, longestName));
    }
    // Newest first. The sort is stable, so files with the same date keep the name order of the
    // listing.
    std::ranges::stable_sort(transfers, std::greater{}, [](const auto& file) { return file.attributes.modified; });
    // The count is taken before the cut below: 12 transfer files give a count of 12 but only 8
    // detail lines.
    folder.files = std::ssize(transfers);
    if (!transfers.empty())
        folder.newestAge = now - transfers.front().attributes.modified;
    transfers.resize(std::min(transfers.size(), mostDetails));
    folder.detail = mapped(transfers, [&](const TransferFile& file) { return detailLine(files, file, now); });
    folder.others = firstSorted(std::move(others));
}

std::vector<std::string> RXConnectFacts::foldersBeside(const Path& missing) const {
    std::vector<std::string> lines;
    for (const std::string& name : rx.sortedNames(missing.parent()))
        if (!name.starts_with('.') && files.isFolder(missing.parent() / name))
            lines.push_back("folder beside it: " + firstCharacters(name, longestName));
    return firstSorted(std::move(lines));
}

std::vector<std::string> RXConnectFacts::iZotopeEntries() const {
    return filtered(rx.sortedNames(rx.iZotopeFolder()), [](const std::string& name) { return name.starts_with("RX"); });
}

std::vector<std::string> RXConnectFacts::installedEditors() const {
    std::vector<std::string> editors;
    for (const Path& folder : {places.onHost("/Applications"), places.home / "Applications"})
        for (const std::string& name : rx.sortedNames(folder)) {
            if (!name.starts_with("iZotope RX") || !name.ends_with(".app"))
                continue;
            const auto version = host::Bundle::at(folder / name, files).shortVersion();
            // The version follows the full name, so "iZotope RX 10.app" with version 10.4 becomes
            // "iZotope RX 10 10.4". An editor present in both folders is listed twice.
            editors.push_back(withoutSuffix(name, ".app") + (version ? " " + *version : ""));
        }
    return editors;
}

std::vector<std::string> RXConnectFacts::connectFilesElsewhere() const {
    TransferFileSearch search(files);
    // Three levels are needed to reach the files: the first shows a session-data folder's name,
    // the second Connect, the third what Connect holds.
    search.search(rx.iZotopeFolder(), 3);
    for (const Path& root : {places.temporary, places.onHost("/private/tmp"), places.onHost("/Users/Shared")})
        search.search(root, 2);

    std::map<Path, std::int64_t> counts;
    for (const Path& file : search.found)
        ++counts[places.canonical(file.parent())];
    // Both sides use the canonical path, or a standard folder spelled another way would stay in
    // the counts. Custom folders aren't removed, so they can appear in the result.
    for (const RXConnectPlace& known : rx.sessionDataPlaces())
        counts.erase(places.canonical(known.folder.standardized()));
    return mapped(counts, [](const auto& pair) { return fmt::format("{} in {}", pair.second, pair.first.string()); });
}

std::optional<std::string> RXConnectFacts::openTabFile(host::AccessibilityService& accessibility, host::ProcessID pid) {
    const auto window = AX::mainWindow(accessibility, host::AXElement::application(pid, AX::messagingTimeout));
    const auto text = window ? AX::as<std::string>(accessibility.attribute(*window, "AXDocument")) : std::nullopt;
    if (!text || text->empty())
        return std::nullopt;
    const auto path = FileURL::path(*text);
    return path ? path->string() : *text;
}

} // namespace qm
