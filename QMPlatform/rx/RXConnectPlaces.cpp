/*
 * Works out which Connect folders belong to RX by joining two sources: session-data folders in the
 * standard location, recognised by name, and folders named in the preference files of RX editors.
 * Every question goes back to the file system, so an answer reflects the disk at the time of the
 * call. Lists are merged in order and the first place for a folder wins, which puts standard
 * places ahead of custom ones.
 */
#include "QMPlatform/rx/RXConnectPlaces.h"

#include "QMCore/rx/RXEdition.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMHost/PropertyList.h"

#include <algorithm>

namespace qm {

namespace {

constexpr std::string_view connect = "Connect";
constexpr std::int64_t defaultVersion = 9;

// Compares standardized paths, so two spellings of one folder count as the same. The list grows as
// it is checked, which also removes doubles among the candidates; the earlier place keeps its
// version and custom flag.
void appendNewFolders(std::vector<RXConnectPlace>& taken, const std::vector<RXConnectPlace>& candidates) {
    for (const RXConnectPlace& candidate : candidates) {
        const auto isSame = [&](const RXConnectPlace& place) {
            return place.folder.standardized() == candidate.folder.standardized();
        };
        if (std::ranges::none_of(taken, isSame))
            taken.push_back(candidate);
    }
}

std::optional<std::string> textOf(const std::optional<PropertyValue>& value) {
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

} // namespace

Path RXConnectPlaces::iZotopeFolder() const {
    return places.home / "Library/Application Support/iZotope";
}

Path RXConnectPlaces::defaultFolder() const {
    return iZotopeFolder() / RXEdition::sessionDataFolderName(defaultVersion) / connect;
}

std::vector<RXConnectPlace> RXConnectPlaces::connectPlaces() const {
    auto found = mapped(connectFolders(), [](const Path& folder) { return RXConnectPlace{folder}; });
    appendNewFolders(found, setFolders());
    return found;
}

std::vector<Path> RXConnectPlaces::connectFolders() const {
    const auto candidates = mapped(sessionDataPlaces(), [](const RXConnectPlace& place) { return place.folder; });
    if (candidates.empty())
        return {defaultFolder()};
    // If RX 9 and RX 10 both have session-data folders but only one has a Connect folder, just
    // that one is returned. If neither has, both are, so that they can be watched for.
    const auto existing = filtered(candidates, [this](const Path& folder) { return files.exists(folder); });
    return existing.empty() ? candidates : existing;
}

std::vector<RXConnectPlace> RXConnectPlaces::sessionDataPlaces() const {
    std::vector<RXConnectPlace> found;
    for (const std::string& name : sortedNames(iZotopeFolder()))
        if (const auto version = RXEdition::versionOfSessionDataFolder(name))
            found.push_back({.folder = iZotopeFolder() / name / connect, .version = version});
    return found;
}

std::vector<RXConnectPlace> RXConnectPlaces::setFolders() const {
    std::vector<RXConnectPlace> found;
    for (const std::string& domain : editorDomains())
        appendNewFolders(found, placesSetIn(domain));
    return found;
}

/// RX may use the chosen folder itself, or a session-data folder of the usual name inside it.
std::vector<RXConnectPlace> RXConnectPlaces::placesSetIn(const std::string& domain) const {
    const auto version = RXEdition::versionOfPreferencesDomain(domain);
    if (!version)
        return {};
    const std::string name = RXEdition::sessionDataFolderName(*version);
    const auto custom = RXEdition::customConnectFolder(readSetting(domain, RXEdition::sessionDataKey),
                                                       (iZotopeFolder() / name).string(), places.home.string());
    if (!custom)
        return {};
    const Path folder = places.onHost(*custom);
    std::vector<RXConnectPlace> found{{.folder = folder, .version = version, .custom = true}};
    // With a custom folder /Volumes/Work/Connect, this looks for the session-data folder in
    // /Volumes/Work. Only that folder must exist; its Connect may still be missing, and the first
    // place is returned without any check.
    if (const Path inner = folder.parent() / name; files.exists(inner))
        found.push_back({.folder = inner / connect, .version = version, .custom = true});
    return found;
}

std::vector<std::string> RXConnectPlaces::editorDomains() const {
    std::vector<std::string> domains;
    for (const std::string& name : sortedNames(places.home / "Library/Preferences")) {
        std::string domain = withoutSuffix(name, ".plist");
        // An unchanged name had no .plist ending, so it isn't a preferences file.
        if (domain != name && RXEdition::versionOfPreferencesDomain(domain))
            domains.push_back(std::move(domain));
    }
    std::ranges::sort(domains);
    return domains;
}

PropertyDictionary RXConnectPlaces::preferences(std::string_view domain) const {
    return host::PropertyList::read(host::PropertyList::preferencesFile(places.home, domain), files)
        .value_or(PropertyDictionary{});
}

std::optional<std::string> RXConnectPlaces::readSetting(std::string_view domain, std::string_view key) const {
    PropertyDictionary values = preferences(domain);
    // Text under the exact key wins, even when it is empty. A missing key or a value of another
    // kind leads to the search by ending.
    if (auto text = textOf(lookUp(values, key)))
        return text;
    std::erase_if(values, [](const auto& pair) { return !lowercased(pair.first).ends_with("sessiondatafolder"); });
    // The fallback needs exactly one match. With two such keys there is no telling which one RX
    // uses, so the setting counts as absent.
    return values.size() == 1 ? textOf(values.begin()->second) : std::nullopt;
}

std::vector<std::string> RXConnectPlaces::sortedNames(const Path& folder) const {
    auto names = files.names(folder).value_or(std::vector<std::string>{});
    std::ranges::stable_sort(names, TextLess{});
    return names;
}

} // namespace qm
