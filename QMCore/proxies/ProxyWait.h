#pragma once

#include "QMCore/model/FrontAppWatch.h"
#include "QMCore/support/Geometry.h"
#include "QMCore/support/UserDefaults.h"

#include <optional>
#include <string>
#include <string_view>

/// What the user is told while a proxy is being made, and where.
namespace qm::ProxyWait {

inline constexpr const char* readyTitle = "Picture ready";
inline constexpr const char* readyDetail = "You'll see it on your next send.";
inline constexpr double readySeconds = 10;
inline constexpr const char* failedTitle = "Picture not prepared";
inline constexpr double width = 380;
inline constexpr double height = 54;

/// Where the user wants the notice.
enum class Place { picture, menuBar };

inline constexpr const char* placeKey = "ProxyNoticePlace";
std::string rawValue(Place place);
std::optional<Place> parsePlace(std::string_view text);
Place storedPlace(const UserDefaults& defaults);

/// Absent until the job has run long and far enough to tell.
std::optional<double> secondsLeft(double elapsed, double fraction);
std::optional<std::string> timeLeft(std::optional<double> seconds);
std::string title(std::optional<double> fraction);
/// `proToolsVideo`: Pro Tools' own video window is being driven meanwhile.
std::string detail(const std::optional<std::string>& timeLeft, bool proToolsVideo);
std::string failedDetail(std::string_view reason, bool proToolsVideo);

bool visible(std::optional<FrontAppWatch::Away> away, bool overProToolsVideo, Place place);
/// Centred, `inset` below the area's top.
BottomLeftRect frameOver(const BottomLeftRect& area, double inset);
/// Centred under the anchor, as far as the screen's visible frame allows; above one in a tray at the bottom.
BottomLeftRect frameBelow(const BottomLeftRect& anchor, const BottomLeftRect& screen, double width);

struct StandInFacts {
    bool proxyMissing = false;
    bool proToolsVideoSetting = false;
    bool proToolsVideoBlocked = false;
    bool videoSyncDriven = false;
};

/// Whether Pro Tools' own video window takes the picture's place until the proxy is made.
bool standsIn(const StandInFacts& facts);

} // namespace qm::ProxyWait
