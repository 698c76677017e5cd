/*
 * Turns seconds into text in the format whose title is given. text() picks the formatter by
 * comparing titles, so a title changed in formats() has to be changed there too.
 */
#include "standins/editor/acoustica/AcousticaClock.h"

#include "QMCore/model/Timecode.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <cmath>

namespace qm::standin::AcousticaClock {

namespace {

/// The frame that has begun. `rateName` is as in "29.97d".
std::string timecode(double seconds, std::string_view rateName) {
    // Five characters hold the longest rate: "29.97d" gives 29.97, which rounds to a nominal 30,
    // is pulled for its point and drops frames for its "d".
    const double perSecond = parseDouble(rateName.substr(0, 5)).value_or(25);
    const FrameRate rate{
        .nominal = roundedInt(perSecond), .pulled = contains(rateName, "."), .dropFrame = rateName.ends_with('d')};
    // The small addend keeps a time that lies on a frame's edge from falling to the frame before
    // when the division comes out a hair low.
    const std::int64_t frame = roundedInt(std::floor(seconds / rate.frameSeconds() + 1e-6));
    return Timecode::fromFrameIndex(frame, rate).text(rate.dropFrame);
}

// Calls itself for the part above the last three digits: 1234567 gives grouped(1234), "1,234", and
// then ",567".
std::string grouped(std::int64_t count) {
    return count < 1000 ? std::to_string(count) : fmt::format("{},{:03}", grouped(count / 1000), count % 1000);
}

/// Four beats to the bar at 120 a minute.
std::string barBeatTick(double seconds) {
    constexpr std::int64_t ticksPerBeat = 480;
    // 2.5 seconds are 2400 ticks, or 5 whole beats, and read "2:2:000", as bars and beats count
    // from 1.
    const std::int64_t ticks = roundedInt(seconds * 2 * ticksPerBeat);
    const std::int64_t beats = ticks / ticksPerBeat;
    return fmt::format("{}:{}:{:03}", beats / 4 + 1, beats % 4 + 1, ticks % ticksPerBeat);
}

} // namespace

const std::vector<std::string>& formats() {
    static const std::vector<std::string> titles{"H:M:S:MS", "Natural",       "Samples",      "SubRip",
                                                 "Edius",    "Bar:Beat:Tick", "SMPTE 23.98",  "SMPTE 24",
                                                 "SMPTE 25", "SMPTE 29.97d",  "SMPTE 29.97n", "SMPTE 30"};
    return titles;
}

std::string text(double seconds, std::string_view format, std::int64_t sampleRate) {
    if (format.starts_with("SMPTE "))
        return timecode(seconds, withoutPrefix(format, "SMPTE "));
    if (format == "Samples")
        return grouped(roundedInt(seconds * static_cast<double>(sampleRate)));
    if (format == "Bar:Beat:Tick")
        return barBeatTick(seconds);

    // At 1000 frames a second, the frames field holds milliseconds.
    const Timecode time = Timecode::fromTotalFrames(roundedInt(seconds * 1000), 1000);
    if (format == "Natural") {
        // Hours show only once there are some: 125.5 seconds read "2m 05s:500", and 3725.5 read
        // "1h 02m 05s:500".
        const std::string minutes =
            time.hours > 0 ? fmt::format("{}h {:02}", time.hours, time.minutes) : std::to_string(time.minutes);
        return fmt::format("{}m {:02}s:{:03}", minutes, time.seconds, time.frames);
    }
    const char decimalMark = format == "SubRip" ? ',' : '.';
    return fmt::format("{:02}:{:02}:{:02}{}{:03}", time.hours, time.minutes, time.seconds,
                       format == "H:M:S:MS" ? ':' : decimalMark, time.frames);
}

} // namespace qm::standin::AcousticaClock
