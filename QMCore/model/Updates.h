#pragma once

#include "QMCore/support/RawValue.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

enum class UpdateChoice { manual, notify, install };

inline constexpr std::array allUpdateChoices{UpdateChoice::manual, UpdateChoice::notify, UpdateChoice::install};
inline constexpr UpdateChoice standardUpdateChoice = UpdateChoice::notify;
/// Seconds between automatic checks.
inline constexpr double updateInterval = 86400;

/// From and to the updater's two automatic flags.
UpdateChoice updateChoice(bool checks, bool installs);
bool checks(UpdateChoice choice);
bool installs(UpdateChoice choice);

std::string_view rawValue(UpdateChoice choice);
std::string_view title(UpdateChoice choice);
/// The explanation under the picker.
std::string_view line(UpdateChoice choice);
std::string_view logWords(UpdateChoice choice);

/// The one-time notice that tells an existing user of the daily check.
namespace UpdatesNote {

inline constexpr std::string_view shownKey = "updatesNoteShown";
inline constexpr std::string_view title = "New: Quillmar checks for updates once a day";
inline constexpr std::string_view detail = "A new version shows in the menu. Change this in Settings → General.";
inline constexpr double seconds = 60;
inline constexpr double width = 470;

bool showsAtLaunch(bool freshInstall, UpdateChoice choice);

} // namespace UpdatesNote

struct UpdateFound {
    /// Each keeps the dot off the menu-bar icon.
    struct DotHolds {
        bool seen = false;
        bool sendFollowed = false;
        bool proxyBeingMade = false;
    };

    std::string version;
    /// Downloaded, and installs when the application quits.
    bool waitsForQuit = false;

    static bool showsDot(const std::optional<UpdateFound>& found, const DotHolds& holds);
    std::string menuLine() const;

    bool operator==(const UpdateFound&) const = default;
};

} // namespace qm
