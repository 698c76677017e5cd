#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/UserDefaults.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Places.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// One Connect folder to watch.
struct RXConnectPlace {
    Path folder;
    /// Absent in the standard location, where the name of the folder above tells it.
    std::optional<std::int64_t> version = std::nullopt;
    /// It comes from RX's session-data setting.
    bool custom = false;

    bool operator==(const RXConnectPlace&) const = default;
};

/// Finds the Connect folders of every RX version, in the standard location and through RX's preferences. What can't
/// be read counts as empty. It keeps no state, so make one where it is needed.
class RXConnectPlaces {
public:
    RXConnectPlaces(const host::FileSystem& files, const host::Places& places) : files(files), places(places) {}

    Path iZotopeFolder() const;
    /// Watched when nothing else is found.
    Path defaultFolder() const;

    /// The standard folders, then the custom ones that aren't among them. Never empty.
    std::vector<RXConnectPlace> connectPlaces() const;
    /// The standard location's Connect folders that exist, else those that RX has yet to make, else the default.
    std::vector<Path> connectFolders() const;
    /// The Connect folder of each session-data folder in the standard location, whether it exists or not.
    std::vector<RXConnectPlace> sessionDataPlaces() const;
    /// The places that RX's preferences name.
    std::vector<RXConnectPlace> setFolders() const;

    /// The preference domains of the RX editors, sorted.
    std::vector<std::string> editorDomains() const;
    PropertyDictionary preferences(std::string_view domain) const;
    /// The key's text; failing that, the text of the one key whose name ends in "SessionDataFolder".
    std::optional<std::string> readSetting(std::string_view domain, std::string_view key) const;

    /// A folder's names in text order; none when it can't be read.
    std::vector<std::string> sortedNames(const Path& folder) const;

private:
    std::vector<RXConnectPlace> placesSetIn(const std::string& domain) const;

    const host::FileSystem& files;
    const host::Places& places;
};

} // namespace qm
