/*
 * Holds the decisions and log texts for driving Pro Tools' video window as functions of their
 * arguments, without state of their own. playback() settles on a strategy and says why,
 * microseconds() and handBackFrame() convert positions between the two programs, and the rest
 * answer yes-or-no questions about driving, the proxy and the window. The texts reuse the same
 * decisions, so that the log can't disagree with what was decided.
 */
#include "QMCore/video/ProToolsVideo.h"

#include "QMCore/model/Timecode.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Variant.h"
#include "QMCore/video/VideoSyncClock.h"

#include <fmt/core.h>

#include <cmath>

namespace qm::ProToolsVideo {
namespace {

/// What keeps Method 3 from being used, if anything.
std::optional<std::string> obstacleToPairs(const PlaybackFacts& facts) {
    // The first obstacle found is the one reported. The engine has to be known before its version
    // is looked up below.
    if (!Twice::suits(facts.rate))
        return "is only for 23.976, 24 and 25 sessions";
    if (!facts.engine)
        return "needs Pro Tools' video engine running, to read its version";
    if (!holds(Twice::provenEngines, *facts.engine))
        return fmt::format("isn't tried on Avid Video Engine {} yet (tried: {})", *facts.engine,
                           join({Twice::provenEngines.begin(), Twice::provenEngines.end()}, ", "));
    if (!facts.logFound)
        return "needs Pro Tools' video log, which wasn't found";
    return std::nullopt;
}

bool samePlace(const TopLeftRect& a, const TopLeftRect& b) {
    // Each of the four values may differ by less than 2, so a window that shifted by 1 still
    // counts as being in its place, and one that shifted by 2 doesn't.
    const auto near = [](double one, double other) { return std::abs(one - other) < 2; };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

} // namespace

bool Twice::suits(FrameRate rate) {
    return rate.nominal == 24 || rate.nominal == 25;
}

std::string words(const VideoCard& card) {
    return match(
        card, [](const NamedCard& named) { return "Pro Tools sends its picture to " + named.name; },
        [](NoCard) { return std::string("Pro Tools has no video card"); },
        [](UnknownCard) { return std::string("whether Pro Tools has a video card isn't known"); });
}

std::string_view rawValue(End end) {
    // The texts stand in the order of End's enumerators, so a new reason needs its text at the
    // same position.
    return rowOf(std::array{"sent back", "Clear This Send's Picture", "Bypass is on", "Off", "the setting is off",
                            "quit", "the send ended"},
                 end);
}

bool afterRender(End end) {
    return end == End::sentBack;
}

bool waits(End end) {
    return end == End::off || end == End::quit;
}

bool smooth(FrameRate rate) {
    return rate.nominal == 30;
}

std::string rateName(FrameRate rate) {
    // A pulled 30 gives 30000 / 1001, shown as 29.97, and a pulled 24 gives 24000 / 1001, which
    // needs the third decimal for 23.976. Unpulled rates are whole.
    const int decimals = !rate.pulled ? 0 : rate.nominal % 30 == 0 ? 2 : 3;
    const double perSecond = static_cast<double>(rate.nominal) * 1000 / (rate.pulled ? 1001 : 1000);
    return fmt::format("{:.{}f}{}", perSecond, decimals, rate.dropFrame ? " drop" : "");
}

std::string tierLine(FrameRate rate, Strategy strategy) {
    return rateName(rate) + ": best effort" + (smooth(rate) ? "" : fmt::format(", Method {}", method(strategy)));
}

Playback playback(const PlaybackFacts& facts) {
    // A hidden value that names no strategy counts as none, and the method from the settings
    // applies.
    const auto forced = fromRawValue(allStrategies, facts.hidden.value_or(""));
    const Strategy wanted = forced.value_or(strategy(facts.method));
    const std::string chooser = forced ? "the hidden default" : title(facts.method);
    // Methods 1 and 2 have no conditions to meet, so they are returned before the obstacles are
    // looked at.
    if (wanted != Strategy::twice)
        return {wanted, chooser};
    if (const auto obstacle = obstacleToPairs(facts))
        return {Strategy::perFrame, fmt::format("Method 3 {}: Method 1 instead", *obstacle)};
    // The engine is present here, since its absence is one of the obstacles.
    return {Strategy::twice, fmt::format("{} · Avid Video Engine {}", chooser, *facts.engine)};
}

std::optional<std::int64_t> microseconds(std::int64_t frame, FrameRate rate) {
    const auto scaled = checkedMultiply(std::max<std::int64_t>(frame, 0), rate.pulled ? 1'001'000 : 1'000'000);
    // Half the divisor is added so that the whole-number division rounds to nearest. Frame 1 at 24
    // gives 1,000,012 / 24 = 41,667 instead of 41,666.
    const auto rounded = scaled ? checkedAdd(*scaled, rate.nominal / 2) : std::nullopt;
    // Also keeps the division below from a rate of zero.
    if (!rounded || rate.nominal < 1)
        return std::nullopt;
    return *rounded / rate.nominal;
}

std::optional<std::int64_t> microseconds(double seconds) {
    return checkedInt(std::round(atLeast(seconds, 0) * 1e6));
}

std::optional<double> startSeconds(const std::optional<std::string>& text, FrameRate rate) {
    const auto timecode = text ? Timecode::parse(Timecode::withoutSubframes(*text)) : std::nullopt;
    if (!timecode)
        return std::nullopt;
    return static_cast<double>(timecode->frameIndex(rate)) * rate.frameSeconds();
}

std::int64_t handBackFrame(std::int64_t cursorSample, std::int64_t sampleRate, double startSeconds, FrameRate rate) {
    // The cursor counts from the session's start, so the start time is added before the frame is
    // taken. At 48,000 samples a second, sample 96,000 is 2 s in; with a start at 3600 s and 25
    // frames a second that is frame 90,050. The lower limit of 1 avoids dividing by zero.
    const double intoSession = static_cast<double>(cursorSample) / atLeast(static_cast<double>(sampleRate), 1);
    return frameAtSeconds(startSeconds + intoSession, rate);
}

bool drives(const Circumstances& now) {
    return now.setting && !now.blocked && now.on && now.following && !now.bypassed && !now.sentBack;
}

bool makesProxy(bool setting, bool blocked) {
    // The exact opposite of the first two conditions in drives(), so the two functions never both
    // say yes.
    return blocked || !setting;
}

bool opensWindow(PTVideoWindow setting, const VideoCard& card) {
    if (setting == PTVideoWindow::automatic)
        return !std::holds_alternative<NamedCard>(card);
    return setting == PTVideoWindow::open;
}

std::string windowWords(PTVideoWindow setting, const VideoCard& card) {
    return fmt::format("{} ({} {})", opensWindow(setting, card) ? "opened if it's closed" : "left as it is",
                       setting == PTVideoWindow::automatic ? "Automatic:" : "your setting;", words(card));
}

bool closesWindow(End end, bool openedByThisApp) {
    // Bypass leaves the window open even if the app opened it; a window that the user opened is
    // left alone at every end.
    return openedByThisApp && end != End::bypass;
}

std::string rectangleWords(const TopLeftRect& frame) {
    return fmt::format("{},{} {}×{}", saturatingInt(frame.x), saturatingInt(frame.y), saturatingInt(frame.width),
                       saturatingInt(frame.height));
}

std::string placeWords(const TopLeftRect& frame, const std::optional<TopLeftRect>& lastSeen) {
    const std::string place = "at " + rectangleWords(frame);
    if (!lastSeen)
        return place + " (not seen before this run)";
    if (samePlace(frame, *lastSeen))
        return place + ", where it was";
    return fmt::format("{}, NOT where it was ({})", place, rectangleWords(*lastSeen));
}

KeepOpen keepOpen(bool onScreen, bool seenOpen) {
    // What is on screen now outranks the history, which matters only for a window that is missing.
    if (onScreen)
        return KeepOpen::seen;
    return seenOpen ? KeepOpen::leaveClosed : KeepOpen::open;
}

} // namespace qm::ProToolsVideo
