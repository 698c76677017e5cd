#pragma once

#include "QMCore/diagnostics/EditorInFront.h"
#include "QMCore/support/Date.h"
#include "QMHost/AccessibilityService.h"
#include "QMPlatform/rx/RXConnectPlaces.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// Describes RX's setup and its Connect folders for the log. What can't be read counts as empty. It keeps no state,
/// so make one where it is needed.
class RXConnectFacts {
public:
    RXConnectFacts(const host::FileSystem& files, const host::Places& places)
        : files(files), places(places), rx(files, places) {}

    /// One line per RX version on its session-data setting.
    std::vector<std::string> settingWords() const;
    /// What a preference domain holds in place of that setting.
    std::string settingNote(std::string_view domain) const;

    /// Of the standard location's Connect folders, then of the custom ones.
    std::vector<EditorInFront::ConnectFolder> folderFacts(Date now) const;
    EditorInFront::ConnectFolder facts(const RXConnectPlace& place, Date now) const;

    /// The names in the iZotope folder that begin with "RX".
    std::vector<std::string> iZotopeEntries() const;
    /// Each installed RX application, with its version.
    std::vector<std::string> installedEditors() const;
    /// One line per folder that holds transfer files and isn't one of the standard Connect folders.
    std::vector<std::string> connectFilesElsewhere() const;

    /// The file that RX's main window shows.
    static std::optional<std::string> openTabFile(host::AccessibilityService& accessibility, host::ProcessID pid);

private:
    void describeContents(const Path& path, Date now, EditorInFront::ConnectFolder& folder) const;
    std::vector<std::string> foldersBeside(const Path& missing) const;

    const host::FileSystem& files;
    const host::Places& places;
    RXConnectPlaces rx;
};

} // namespace qm
