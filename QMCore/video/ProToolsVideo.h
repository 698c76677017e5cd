#pragma once

#include "QMCore/model/FrameRate.h"
#include "QMCore/model/SettingsChoices.h"
#include "QMCore/protools/PTSLVersion.h"
#include "QMCore/support/Geometry.h"
#include "QMCore/video/ProToolsVideoStrategy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

/// The rules and the wording of making Pro Tools' own video window follow the editor. Times are seconds.
namespace qm::ProToolsVideo {

/// The oldest Pro Tools that takes video positions.
inline constexpr PTSLVersion minimumVersion{2025, 6, 0};
/// How far ahead of the editor Methods 1 and 2 send.
inline constexpr double lead = 0.04;
/// Method 2's interval.
inline constexpr double engineTick = 0.033;

/// Method 3, which sends each frame twice.
namespace Twice {

inline constexpr double pairsPerSecond = 21.5;
/// Between the two sends of a pair at the fastest pace.
inline constexpr double half = 0.5 / pairsPerSecond;
inline constexpr double lead = 0.026;
/// A silence this long lets the video engine's fast scrub go off...
inline constexpr double quiet = 0.56;
/// ...which its log must show this soon after sending resumes.
inline constexpr double lookForOff = 0.5;
/// A play that goes on this long after fast scrub came on makes that silence.
inline constexpr double stopAfter = 1.5;

/// Pairs a second, slowest first.
inline constexpr std::array paces{10.0, 14.0, pairsPerSecond};
inline constexpr std::size_t startPace = 1;
inline constexpr std::size_t topPace = paces.size() - 1;
/// The gap between two locates at which the video engine is falling behind: at the top pace, and at the others.
inline constexpr double slowPlay = 0.033;
inline constexpr double heavyPlay = 0.05;
/// Clean locates before the pace steps up; doubled for each step down, up to the most.
inline constexpr std::int64_t stepUpAfter = 8;
inline constexpr std::int64_t stepUpAfterMost = 128;
/// The top pace is left this many frames before the clip ends.
inline constexpr std::int64_t handleAhead = 3;

/// The Avid Video Engine versions on which it has been tried, in ascending order.
inline constexpr std::array<std::string_view, 2> provenEngines{"25.6.0.479", "25.6.0.497"};

bool suits(FrameRate rate);

} // namespace Twice

struct UnknownCard {
    bool operator==(const UnknownCard&) const = default;
};
struct NoCard {
    bool operator==(const NoCard&) const = default;
};
struct NamedCard {
    std::string name;
    bool operator==(const NamedCard&) const = default;
};
/// Where Pro Tools sends its picture. Unknown until set.
using VideoCard = std::variant<UnknownCard, NoCard, NamedCard>;
std::string words(const VideoCard& card);

/// Why driving ends.
enum class End { sentBack, cleared, bypass, off, settingOff, quit, sendEnded };
/// The reason in the log's words.
std::string_view rawValue(End end);
/// The picture is handed back only once Pro Tools has rendered the returned audio.
bool afterRender(End end);
/// The caller goes on only when the hand-back is done.
bool waits(End end);

bool smooth(FrameRate rate);
/// "23.976", "25", "29.97 drop".
std::string rateName(FrameRate rate);
std::string tierLine(FrameRate rate, Strategy strategy);

struct PlaybackFacts {
    FrameRate rate;
    /// The version of the Avid Video Engine, when it runs.
    std::optional<std::string> engine = std::nullopt;
    bool logFound = false;
    PTVideoMethod method = PTVideoMethod::one;
    /// The user default that overrides the method.
    std::optional<std::string> hidden = std::nullopt;
};
struct Playback {
    Strategy strategy = Strategy::perFrame;
    std::string why;

    bool operator==(const Playback&) const = default;
};
/// The method to use: Method 3 gives way to Method 1 wherever it isn't proven.
Playback playback(const PlaybackFacts& facts);

/// Positions as Pro Tools takes them. Before zero counts as zero; absent when the number doesn't fit.
std::optional<std::int64_t> microseconds(std::int64_t frame, FrameRate rate);
std::optional<std::int64_t> microseconds(double seconds);
/// A session start's timecode as seconds from 00:00:00:00; sub-frames are ignored.
std::optional<double> startSeconds(const std::optional<std::string>& text, FrameRate rate);
/// The frame under Pro Tools' own cursor, counted from 00:00:00:00.
std::int64_t handBackFrame(std::int64_t cursorSample, std::int64_t sampleRate, double startSeconds, FrameRate rate);

struct Circumstances {
    bool setting = false;
    bool blocked = false;
    bool on = false;
    bool following = false;
    bool bypassed = false;
    bool sentBack = false;
};
bool drives(const Circumstances& now);
bool makesProxy(bool setting, bool blocked);

/// Whether Pro Tools' video window is opened when it is closed.
bool opensWindow(PTVideoWindow setting, const VideoCard& card);
std::string windowWords(PTVideoWindow setting, const VideoCard& card);
bool closesWindow(End end, bool openedByThisApp);
/// "120,80 960×540".
std::string rectangleWords(const TopLeftRect& frame);
std::string placeWords(const TopLeftRect& frame, const std::optional<TopLeftRect>& lastSeen);

/// `leaveClosed`: it was open during this drive, so the user has closed it.
enum class KeepOpen { seen, open, leaveClosed };
KeepOpen keepOpen(bool onScreen, bool seenOpen);

} // namespace qm::ProToolsVideo
