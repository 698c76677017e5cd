/*
 * Works out what a notice about a proxy in the making says, whether it shows and where its frame
 * goes. Progress passes from secondsLeft() through timeLeft() into detail(), and an absent
 * estimate stays absent along the way, so that the sentence simply leaves it out.
 */
#include "QMCore/proxies/ProxyWait.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <cmath>

namespace qm::ProxyWait {

std::string rawValue(Place place) {
    return place == Place::picture ? "picture" : "menuBar";
}

std::optional<Place> parsePlace(std::string_view text) {
    for (const Place place : {Place::picture, Place::menuBar})
        if (rawValue(place) == text)
            return place;
    return std::nullopt;
}

Place storedPlace(const UserDefaults& defaults) {
    // A setting that is missing or can't be parsed falls back to the menu bar.
    return parsePlace(defaults.string(placeKey).value_or("")).value_or(Place::menuBar);
}

std::optional<double> secondsLeft(double elapsed, double fraction) {
    // The lower bound also keeps the division away from zero. A quarter done after 30 seconds
    // gives 0.75 * 30 / 0.25 = 90 seconds.
    if (fraction >= 0.02 && fraction < 1 && elapsed >= 3)
        return (1 - fraction) * elapsed / fraction;
    return std::nullopt;
}

std::optional<std::string> timeLeft(std::optional<double> seconds) {
    if (!seconds)
        return std::nullopt;
    if (*seconds < 60)
        return "under a minute left";
    // Minutes are rounded up, so 90 seconds reads "about 2 min left". Above 89 the unit is the
    // half hour: 100 minutes round to 3 of them, "about 1.5 hours left".
    const double minutes = std::ceil(*seconds / 60);
    if (minutes <= 89)
        return fmt::format("about {} min left", saturatingInt(minutes));
    const std::int64_t halfHours = roundedInt(minutes / 30);
    return fmt::format("about {}{} hours left", halfHours / 2, halfHours % 2 == 0 ? "" : ".5");
}

std::string title(std::optional<double> fraction) {
    return fraction ? fmt::format("Preparing picture: {}%", saturatingInt(*fraction * 100)) : "Preparing picture";
}

std::string detail(const std::optional<std::string>& timeLeft, bool proToolsVideo) {
    const char* ending = proToolsVideo ? "Pro Tools' video plays until then." : "The picture shows when it's done.";
    if (!timeLeft || timeLeft->empty())
        return ending;
    return fmt::format("{}. {}", capitalized(*timeLeft), ending);
}

std::string failedDetail(std::string_view reason, bool proToolsVideo) {
    return fmt::format("{} {}",
                       contains(reason, "disk") ? "Not enough free disk space." : "The proxy couldn't be made.",
                       proToolsVideo ? "Pro Tools' video plays instead." : "The menu says why.");
}

bool visible(std::optional<FrontAppWatch::Away> away, bool overProToolsVideo, Place place) {
    // An absent value shows the notice whatever the place. With Pro Tools in front it takes the
    // menu bar or Pro Tools' video; any other value hides it.
    if (!away)
        return true;
    return *away == FrontAppWatch::Away::proTools && (overProToolsVideo || place == Place::menuBar);
}

BottomLeftRect frameOver(const BottomLeftRect& area, double inset) {
    // An area 300 wide gives 276. One narrower than 264 still gives 240, so the notice can then be
    // wider than its area.
    const double fitted = clamped(area.width - 24, 240, width);
    return {std::round(area.midX() - fitted / 2), std::round(area.maxY() - inset - height), fitted, height};
}

BottomLeftRect frameBelow(const BottomLeftRect& anchor, const BottomLeftRect& screen, double width) {
    constexpr double margin = 8;
    constexpr double gap = 6;
    const double x = clamped(anchor.midX() - width / 2, screen.minX() + margin, screen.maxX() - margin - width);
    // Here `width` is the parameter, which hides the constant of that name, while `height` is
    // still the constant. With the anchor's bottom at 40 and the screen's at 0, 40 - 6 - 54 = -20
    // lies off the screen, so the notice goes above the anchor.
    const double below = anchor.minY() - gap - height;
    return {std::round(x), std::round(below < screen.minY() ? anchor.maxY() + gap : below), width, height};
}

bool standsIn(const StandInFacts& facts) {
    return facts.proxyMissing && !facts.proToolsVideoSetting && !facts.proToolsVideoBlocked && !facts.videoSyncDriven;
}

} // namespace qm::ProxyWait
