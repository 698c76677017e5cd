#pragma once

#include "QMCore/support/UserDefaults.h"

#include <string_view>

namespace qm {

namespace GettingStarted {

/// The signs that Quillmar has been used before.
struct History {
    bool shownBefore = false;
    bool agreedBefore = false;
    bool hasSettings = false;
};

inline constexpr std::string_view shownKey = "gettingStartedShown";
/// Set when a send is followed for the first time.
inline constexpr std::string_view sentKey = "gettingStartedSentOnce";
/// Opening the application again this soon after its launch doesn't show the window.
inline constexpr double reopenQuiet = 3;

std::string_view howItWorksURL();
/// True on a fresh install only.
bool showsAtLaunch(const History& history);
bool showsOnReopen(double sinceLaunch);

} // namespace GettingStarted

/// Paths here are as macOS names them (Places::canonical).
namespace InstallPlace {

struct Launch {
    std::string_view bundlePath;
    bool devBuild = false;
    bool suppressed = false;
    bool anotherCopyRunning = false;
    std::string_view home;
};

inline constexpr std::string_view suppressKey = "MoveToApplicationsSuppressed";
inline constexpr std::string_view menuLine = "Move Quillmar to Applications, then open it again (updates need it)";

/// The system runs a translocated copy of the download.
bool runsFromTheDownload(std::string_view bundlePath);
/// In the system's Applications folder or the user's.
bool inApplications(std::string_view path, std::string_view home);
bool offersMove(const Launch& launch);

} // namespace InstallPlace

namespace OpenAtLogin {

inline constexpr std::string_view offeredKey = "openAtLoginOffered";

/// True once ever, on the first launch from the system's Applications folder.
bool addOnFirstLaunch(std::string_view bundlePath, UserDefaults& defaults);

} // namespace OpenAtLogin

} // namespace qm
