/*
 * Writes times as text in the chosen unit, and carries the unit, rate and drop-frame flag to and
 * from preferences. text() first shifts the source units by the clip's stamp, then splits a whole
 * count of samples, frames or milliseconds. fromPreferences() and preferences() have to agree on
 * keys and byte layout.
 */
#include "standins/editor/rx/RXClock.h"

#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

#include <array>
#include <bit>
#include <cmath>

namespace qm::standin {

namespace {

/// Four bytes of RX's own, then the rate as a float.
using RateBytes = std::array<char, 8>;
using RateFields = std::array<float, 2>;

// 3725 gives "01:02:05".
std::string hoursMinutesSeconds(std::int64_t seconds) {
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

/// A frame's number when the first numbers of every minute but the tenth are left out.
std::int64_t withDroppedNumbers(std::int64_t frame, std::int64_t nominal) {
    // At a nominal 30, 2 numbers are dropped a minute, which leaves 1798 frames in a minute and
    // 17982 in ten. Frame 1800 becomes 1802, shown as 00:01:00;02, while frame 17982 gains 18 and
    // becomes 18000, or 00:10:00;00.
    const std::int64_t dropped = nominal / 15;
    const std::int64_t perMinute = nominal * 60 - dropped;
    const std::int64_t perTenMinutes = perMinute * 10 + dropped;
    const std::int64_t rest = frame % perTenMinutes;
    // The first minute of each ten keeps all its numbers and so is longer by the dropped ones;
    // taking them off the rest makes the remaining minutes divide evenly.
    return frame + dropped * (9 * (frame / perTenMinutes) + (rest < dropped ? 0 : (rest - dropped) / perMinute));
}

std::string timecodeText(double seconds, const RXClock& clock) {
    const double whole = std::round(clock.frameRate);
    // A rate that is not whole stands for its exact fraction: 23.976 becomes 24000/1001, while 25
    // stays as it is.
    const double exactRate = whole == clock.frameRate ? whole : whole * 1000 / 1001;
    const std::int64_t nominal = roundedInt(whole);
    // The addend keeps a time on a frame's edge from landing in the frame before.
    const std::int64_t frame = saturatingInt(seconds * exactRate + 1e-6);
    const std::int64_t number = clock.dropFrame ? withDroppedNumbers(frame, nominal) : frame;
    return fmt::format("{}{}{:02}", hoursMinutesSeconds(number / nominal), clock.dropFrame ? ';' : ':',
                       number % nominal);
}

template <class T>
const T* preference(const PropertyDictionary& preferences, std::string_view key) {
    // A value of another type counts as missing, like an absent key.
    const auto found = preferences.find(key);
    return found == preferences.end() ? nullptr : std::get_if<T>(&found->second);
}

} // namespace

std::string RXClock::text(double seconds, const Clip& clip) const {
    const auto sampleRate = static_cast<double>(clip.sampleRate);
    if (unit == Unit::samples)
        return std::to_string(roundedInt(seconds * sampleRate));
    // The stamp counts samples: 172800000 at 48000 adds an hour. The samples unit has returned by
    // now and never includes it.
    if (unit == Unit::sourceTime || unit == Unit::sourceTimecode)
        seconds += static_cast<double>(clip.stamp.value_or(0)) / sampleRate;
    if (unit == Unit::timecode || unit == Unit::sourceTimecode)
        return timecodeText(seconds, *this);
    // Rounding comes before the split so that it carries over: 59.9996 reads "00:01:00.000".
    const std::int64_t milliseconds = roundedInt(seconds * 1000);
    return fmt::format("{}.{:03}", hoursMinutesSeconds(milliseconds / 1000), milliseconds % 1000);
}

std::string RXClock::label() const {
    if (unit == Unit::timecode || unit == Unit::sourceTimecode)
        return fmt::format("{:g}{} fps", frameRate, dropFrame ? " DF" : "");
    return unit == Unit::samples ? "samples" : "h:m:s.ms";
}

RXClock RXClock::fromPreferences(const PropertyDictionary& preferences) {
    RXClock clock;
    // Only numbers that the enumeration has are cast; otherwise the default unit stays.
    if (const auto* number = preference<std::int64_t>(preferences, "TimeFormat");
        number && *number >= 0 && *number <= 4)
        clock.unit = static_cast<Unit>(*number);
    if (const auto* data = preference<PropertyData>(preferences, "FrameRate")) {
        RateBytes bytes{};
        // Copies 8 bytes at most. Shorter data leaves zeros behind, and a rate of 0 is then
        // clamped to 10.
        data->bytes.copy(bytes.data(), bytes.size());
        clock.frameRate = clamped(std::bit_cast<RateFields>(bytes)[1], 10, 120);
    }
    if (const auto* flag = preference<bool>(preferences, "DropFrame"))
        clock.dropFrame = *flag;
    return clock;
}

PropertyDictionary RXClock::preferences() const {
    const auto bytes = std::bit_cast<RateBytes>(RateFields{0, static_cast<float>(frameRate)});
    return {{"TimeFormat", static_cast<std::int64_t>(unit)},
            {"FrameRate", PropertyData{{bytes.begin(), bytes.end()}}},
            {"DropFrame", dropFrame}};
}

} // namespace qm::standin
