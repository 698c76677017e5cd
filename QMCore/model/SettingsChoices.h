#pragma once

#include "QMCore/model/FrontAppWatch.h"
#include "QMCore/support/RawValue.h"
#include "QMCore/video/ProToolsVideoStrategy.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The choices that the settings record holds. Raw values are their stored form, and each list of cases is in the
// order of its picker's rows.
namespace qm {

/// The picture in front of the editor, or behind it with the editor's module windows on top.
enum class VideoPlacement { front, behind };
inline constexpr std::array allVideoPlacements{VideoPlacement::front, VideoPlacement::behind};
std::string_view rawValue(VideoPlacement placement);

enum class BorderSize { thin, medium, thick };
inline constexpr std::array allBorderSizes{BorderSize::thin, BorderSize::medium, BorderSize::thick};
std::string_view rawValue(BorderSize size);
std::string_view title(BorderSize size);
double points(BorderSize size);

/// What to do with Pro Tools' video window.
enum class PTVideoWindow { automatic, open, leave };
inline constexpr std::array allPTVideoWindows{PTVideoWindow::automatic, PTVideoWindow::open, PTVideoWindow::leave};
std::string_view rawValue(PTVideoWindow window);
std::string_view title(PTVideoWindow window);

/// How Pro Tools' video window is moved.
enum class PTVideoMethod { one = 1, two, three };
inline constexpr std::array allPTVideoMethods{PTVideoMethod::one, PTVideoMethod::two, PTVideoMethod::three};
std::int64_t rawValue(PTVideoMethod method);
std::string title(PTVideoMethod method);
std::string_view summary(PTVideoMethod method);
ProToolsVideo::Strategy strategy(PTVideoMethod method);

/// What happens when the user switches to another application.
enum class AnotherAppInFront { proToolsVideoBack, hideAllVideo, keepPicture };
inline constexpr std::array allAnotherAppInFront{AnotherAppInFront::proToolsVideoBack, AnotherAppInFront::hideAllVideo,
                                                 AnotherAppInFront::keepPicture};
std::string_view rawValue(AnotherAppInFront choice);
std::string_view title(AnotherAppInFront choice);
/// Whether the picture steps aside.
bool pictureAside(AnotherAppInFront choice, std::optional<FrontAppWatch::Away> away);
/// Whether Pro Tools' video stays hidden too. `bypassOrDrive`: Bypass is on or Video Sync is being driven.
bool noVideo(AnotherAppInFront choice, std::optional<FrontAppWatch::Away> away, bool bypassOrDrive);

/// Where proxy movies are kept.
enum class ProxyPlace { thisMac, session, folder };
inline constexpr std::array allProxyPlaces{ProxyPlace::thisMac, ProxyPlace::session, ProxyPlace::folder};
std::string_view rawValue(ProxyPlace place);
std::string_view title(ProxyPlace place);
std::string_view logWords(ProxyPlace place);

} // namespace qm
