#pragma once

#include "QMCore/support/Result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qm {

/// RX's time units, by RX's own numbers. The source units count from the tab file's time stamp.
enum class RXTimeFormat { samples = 0, time = 1, timecode = 2, sourceTime = 3, sourceTimecode = 4 };

std::optional<RXTimeFormat> rxTimeFormat(std::int64_t rawValue);
std::string_view name(RXTimeFormat format);
constexpr bool isSource(RXTimeFormat format) {
    return format == RXTimeFormat::sourceTime || format == RXTimeFormat::sourceTimecode;
}
constexpr bool isTimecode(RXTimeFormat format) {
    return format == RXTimeFormat::timecode || format == RXTimeFormat::sourceTimecode;
}

/// What RX's preferences say; each is absent when it isn't readable.
struct RXTimeSetting {
    std::optional<RXTimeFormat> format = std::nullopt;
    std::optional<double> frameRate = std::nullopt;

    static RXTimeSetting fromPreferences(std::optional<std::int64_t> timeFormat,
                                         const std::optional<std::string>& frameRateBytes);

    bool operator==(const RXTimeSetting&) const = default;
};

/// A tab as the send brought it.
struct RXTabTime {
    std::int64_t sampleRate = 0;
    std::int64_t frames = 0;
    std::optional<std::uint64_t> stamp = std::nullopt;

    double length() const;
    /// The stamp in seconds.
    std::optional<double> origin() const;

    bool operator==(const RXTabTime&) const = default;
};

struct RXTimeReading {
    /// From the start of the tab.
    double seconds = 0;
    RXTimeFormat format = RXTimeFormat::time;
    std::optional<double> rate = std::nullopt;
    /// RX's preferences name the unit in which the text was read.
    bool fromSetting = false;

    bool operator==(const RXTimeReading&) const = default;
};

/// Reads RX's clock, in whichever unit it shows, as a position in the tab.
namespace RXTime {

/// How far, in seconds, a reading may lie outside the tab.
inline constexpr double tolerance = 0.25;
inline constexpr std::array<double, 10> standardRates{24000.0 / 1001, 24, 25, 30000.0 / 1001, 30,
                                                      48000.0 / 1001, 48, 50, 60000.0 / 1001, 60};

enum class Shape { samples, hms, timecode, unknown };

struct Unreadable {
    std::string text;
    bool operator==(const Unreadable&) const = default;
};
struct NoRate {
    std::string text;
    bool operator==(const NoRate&) const = default;
};
struct NoStamp {
    RXTimeFormat format;
    bool operator==(const NoStamp&) const = default;
};
struct OutsideTab {
    double seconds;
    double length;
    RXTimeFormat format;
    bool operator==(const OutsideTab&) const = default;
};
using Problem = std::variant<Unreadable, NoRate, NoStamp, OutsideTab>;
using Conversion = Result<RXTimeReading, Problem>;

std::string description(const Problem& problem);

struct TimecodeParts {
    std::int64_t h = 0;
    std::int64_t m = 0;
    std::int64_t s = 0;
    double f = 0;
    bool drop = false;

    bool operator==(const TimecodeParts&) const = default;
};

/// `label` is a text from beside the clock that may name the frame rate; empty when there is none.
Conversion convert(std::string_view text, const RXTimeSetting& setting, std::string_view label,
                   const std::optional<RXTabTime>& tab);

Shape shape(std::string_view text);
/// Timecode::pieces of the trimmed text at ":" and ";" alone, whose frames may have a fraction ("12.5").
std::optional<TimecodeParts> timecodeParts(std::string_view text);
std::optional<double> timecodeSeconds(std::string_view text, double rate, bool dropFrame);
std::optional<double> rateFromLabel(std::string_view label);
std::optional<double> frameRateFromPreferenceBytes(std::string_view bytes);
/// The standard rate that a rounded one such as 29.97 stands for; any other rate unchanged.
double normalizedRate(double rate);

} // namespace RXTime

} // namespace qm
