/*
 * Gives each settings choice its stored form, its wording and any value it stands for, and decides
 * what is hidden when another application comes to the front. The tables hold one row per case and
 * rowOf() picks the row by position, so a case that is added or moved in an enum needs the same
 * change in each of its tables.
 */
#include "QMCore/model/SettingsChoices.h"

#include <fmt/core.h>

namespace qm {

std::string_view rawValue(VideoPlacement placement) {
    return rowOf(std::array{"front", "behind"}, placement);
}

std::string_view rawValue(BorderSize size) {
    return rowOf(std::array{"thin", "medium", "thick"}, size);
}

std::string_view title(BorderSize size) {
    return rowOf(std::array{"Thin", "Medium", "Thick"}, size);
}

double points(BorderSize size) {
    return rowOf(std::array{2.0, 4.0, 10.0}, size);
}

std::string_view rawValue(PTVideoWindow window) {
    return rowOf(std::array{"automatic", "open", "leave"}, window);
}

std::string_view title(PTVideoWindow window) {
    return rowOf(std::array{"Automatic", "Open it", "Leave it as it is"}, window);
}

// The number itself is the raw value here, and title() shows it too, so the cases count from 1 and
// not from 0.
std::int64_t rawValue(PTVideoMethod method) {
    return static_cast<std::int64_t>(method);
}

std::string title(PTVideoMethod method) {
    return fmt::format("Method {}", rawValue(method));
}

std::string_view summary(PTVideoMethod method) {
    constexpr std::array summaries{
        "Method 1 (the default): moves the picture with each frame your audio editor plays. Steady on most setups.",
        "Method 2: moves the picture to where your audio editor is, about 30 times a second. Some screens and video "
        "cards look smoother this way.",
        "Method 3: shows each frame twice, about 21 frames a second. Only for 23.976, 24 and 25 sessions. It can look "
        "steadier, but slow motion may look choppier."};
    // The strategy picks the row, not the method, so these texts follow the order of the
    // strategies.
    return rowOf(summaries, strategy(method));
}

ProToolsVideo::Strategy strategy(PTVideoMethod method) {
    // Methods count from 1 and rows from 0: method 2 takes row 1.
    return rowOf(ProToolsVideo::allStrategies, rawValue(method) - 1);
}

std::string_view rawValue(AnotherAppInFront choice) {
    return rowOf(std::array{"proToolsVideoBack", "hideAllVideo", "keepPicture"}, choice);
}

std::string_view title(AnotherAppInFront choice) {
    return rowOf(std::array{"Pro Tools' video comes back", "Hide all video", "Keep the picture up"}, choice);
}

// Any kind of absence will do here, where noVideo() asks for one kind. Whenever noVideo() is true
// this is true as well, so the picture is never left up while all video is hidden.
bool pictureAside(AnotherAppInFront choice, std::optional<FrontAppWatch::Away> away) {
    return choice != AnotherAppInFront::keepPicture && away;
}

bool noVideo(AnotherAppInFront choice, std::optional<FrontAppWatch::Away> away, bool bypassOrDrive) {
    // Bypass or a driven Video Sync wins over the user's choice to hide everything.
    return choice == AnotherAppInFront::hideAllVideo && away == FrontAppWatch::Away::other && !bypassOrDrive;
}

std::string_view rawValue(ProxyPlace place) {
    return rowOf(std::array{"thisMac", "session", "folder"}, place);
}

std::string_view title(ProxyPlace place) {
    return rowOf(std::array{"On this Mac", "With the Pro Tools session", "In a folder you choose"}, place);
}

std::string_view logWords(ProxyPlace place) {
    return rowOf(std::array{"on this Mac", "with the Pro Tools session", "in a chosen folder"}, place);
}

} // namespace qm
