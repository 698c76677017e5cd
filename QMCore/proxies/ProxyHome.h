#pragma once

#include "QMCore/model/SettingsChoices.h"
#include "QMCore/session/MovieAccess.h"
#include "QMCore/support/Path.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

/// Where proxies go: the folder of each place, why a place can't be used, and every sentence about places.
namespace qm::ProxyHome {

inline constexpr const char* folderName = "Quillmar Proxies";
inline constexpr const char* copyNote = "A proxy already on this Mac is copied there, not made again.";
inline constexpr const char* noticeTitle = "Proxies are on this Mac for now";
inline constexpr double noticeSeconds = 12;

/// The folder failed its write test.
struct CantWrite {
    Path folder;
    int errorNumber = 0;

    bool operator==(const CantWrite&) const = default;
};
/// Pro Tools hasn't said where the session file is.
struct NoSession {
    bool operator==(const NoSession&) const = default;
};
/// No folder is chosen.
struct NoFolder {
    bool operator==(const NoFolder&) const = default;
};
/// Why proxies go to this Mac instead of the wanted place.
using Fallback = std::variant<CantWrite, NoSession, NoFolder>;

/// Where a proxy folder lies.
struct Where {
    enum class Kind { chosen, other, thisMac, session };

    Kind kind = Kind::thisMac;
    /// For `chosen` and `other`: the folder that holds the proxy folder.
    std::string name = {};

    std::string words() const;
    bool operator==(const Where&) const = default;
};

/// The folders that whereIs() knows by name.
struct KnownFolders {
    Path home;
    std::optional<Path> sessionFolder = std::nullopt;
    std::optional<Path> chosenFolder = std::nullopt;
};

/// The proxies of one folder.
struct Tally {
    std::int64_t count = 0;
    std::int64_t bytes = 0;

    bool operator==(const Tally&) const = default;
};

/// The session file is given as Pro Tools names it, the chosen folder as the settings hold it.
std::optional<Path> sessionFolder(const std::optional<std::string>& sessionFile);
std::optional<Path> chosenFolder(const std::optional<std::string>& chosen);
/// Absent for this Mac, and when the place's folder can't be named: missing() then says why.
std::optional<Path> wanted(ProxyPlace place, const std::optional<std::string>& sessionFile,
                           const std::optional<std::string>& chosen);
std::optional<Fallback> missing(ProxyPlace place, const std::optional<std::string>& sessionFile,
                                const std::optional<std::string>& chosen);

std::string words(const Fallback& fallback, ProxyPlace place);
std::string menuNote(const Fallback& fallback, ProxyPlace place);
std::string logDetail(const Fallback& fallback);
std::string settingsLine(ProxyPlace place, const std::optional<std::string>& chosenName,
                         const std::optional<Fallback>& fallback, std::optional<MovieAccess::Place> refused);
/// Only a folder that can't be written is worth a notice.
std::optional<std::string> noticeDetail(const Fallback& fallback, ProxyPlace place);

std::string count(Tally tally);
std::string countLine(ProxyPlace place, std::optional<Tally> elsewhere, Tally home);

Where whereIs(const Path& folder, const KnownFolders& known);
std::string elsewhereNote(const Where& readFrom, const std::optional<Where>& copiedTo);
/// `own`: the proxy lies in this Mac's cache.
std::string unopenedNote(bool own);

bool roomToCopy(std::int64_t bytes, std::int64_t free);
/// Whether the player lets go of this proxy after a send, so that its drive can be ejected.
bool releasedAtClose(const Path& proxy, const Path& home);

} // namespace qm::ProxyHome
