/*
 * Converts between timecode text, its four fields and a count of frames, with or without
 * drop-frame numbering. Counting goes through exactFrameIndex() and its reverse through
 * numbersSkipped(), so the two must follow the same drop rule. Sums are made in a wider integer
 * and narrowed once at the end, where frameIndex() saturates and checkedFrameIndex() gives up.
 */
#include "QMCore/model/Timecode.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/WideInt.h"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

namespace qm {
namespace {

/// A rate can come from a movie file. Kept within 32 bits, its products with any timecode's fields stay exact.
FrameRate bounded(FrameRate rate) {
    // The lower limit of 1 also keeps fromFrameIndex() from dividing by zero.
    rate.nominal = std::clamp<std::int64_t>(rate.nominal, 1, std::numeric_limits<std::int32_t>::max());
    return rate;
}

// Counts as if no number were dropped, then takes off the dropped ones: some in each minute except
// every tenth. With nominal 30 and 2 dropped, 00:01:00;02 is 1802 - 2 = 1800, and 00:10:00;00 is
// 18000 - 2 * 9 = 17982.
WideInt exactFrameIndex(const Timecode& timecode, FrameRate rate) {
    const WideInt minutes = WideInt{timecode.hours} * 60 + timecode.minutes;
    const WideInt numbered = (minutes * 60 + timecode.seconds) * rate.nominal + timecode.frames;
    return numbered - rate.dropPerMinute().value_or(0) * (minutes - minutes / 10);
}

/// How many frame numbers have been skipped by the frame at this index.
WideInt numbersSkipped(std::int64_t index, FrameRate rate) {
    const auto dropped = rate.dropPerMinute();
    if (!dropped || index < 0)
        return 0;
    const std::int64_t perTenMinutes = rate.nominal * 600 - 9 * *dropped;
    const std::int64_t perDroppedMinute = rate.nominal * 60 - *dropped;
    const std::int64_t rest = index % perTenMinutes;
    // The first minute of each ten keeps all its numbers and so is longer by the dropped count,
    // which is why that is taken off before dividing. With nominal 30 and 2 dropped, a dropped
    // minute has 1798 frames: index 1799 gives 1797 / 1798 = 0, and index 1800 gives 1, so 2
    // numbers are skipped.
    const std::int64_t droppedMinutes = rest > *dropped ? (rest - *dropped) / perDroppedMinute : 0;
    return (WideInt{index / perTenMinutes} * 9 + droppedMinutes) * *dropped;
}

} // namespace

std::optional<Timecode::Pieces> Timecode::pieces(std::string_view text, std::string_view separators) {
    std::string joined(text);
    for (const char separator : separators)
        std::ranges::replace(joined, separator, ':');
    // Dropped empty pieces don't count towards the four, so "01::00:00:00" is cut like
    // "01:00:00:00".
    std::vector<std::string> cut = splitDroppingEmpty(joined, ":");
    if (cut.size() != 4)
        return std::nullopt;
    const auto hours = parseInt(cut[0]);
    const auto minutes = parseInt(cut[1]);
    const auto seconds = parseInt(cut[2]);
    if (!hours || !minutes || !seconds || *minutes > 59 || *seconds > 59)
        return std::nullopt;
    return Pieces{*hours, *minutes, *seconds, std::move(cut[3])};
}

std::optional<Timecode> Timecode::parse(std::string_view text) {
    const auto cut = pieces(text, ":;.");
    const auto frames = cut ? parseInt(cut->frames) : std::nullopt;
    if (!frames)
        return std::nullopt;
    return Timecode{cut->hours, cut->minutes, cut->seconds, *frames};
}

std::string Timecode::withoutSubframes(std::string_view text) {
    // Eleven characters are kept: "01:00:00:00.25" becomes "01:00:00:00".
    return firstCharacters(text, std::string_view("00:00:00:00").size());
}

Timecode Timecode::fromFrameIndex(std::int64_t index, FrameRate rate) {
    rate = bounded(rate);
    // Once the skipped numbers are added, plain division gives the fields: index 1800 becomes
    // number 1802, which reads 00:01:00;02 at nominal 30.
    const std::int64_t number = saturatingNarrow(index + numbersSkipped(index, rate));
    const std::int64_t seconds = number / rate.nominal;
    return {seconds / 3600, seconds / 60 % 60, seconds % 60, number % rate.nominal};
}

Timecode Timecode::fromTotalFrames(std::int64_t total, std::int64_t nominal) {
    return fromFrameIndex(total, {.nominal = nominal});
}

std::int64_t Timecode::frameIndex(FrameRate rate) const {
    return saturatingNarrow(exactFrameIndex(*this, bounded(rate)));
}

std::optional<std::int64_t> Timecode::checkedFrameIndex(FrameRate rate) const {
    return checkedNarrow(exactFrameIndex(*this, bounded(rate)));
}

std::int64_t Timecode::totalFrames(std::int64_t nominal) const {
    return frameIndex({.nominal = nominal});
}

std::string Timecode::text(bool dropFrame) const {
    return fmt::format("{:02}:{:02}:{:02}{}{:02}", hours, minutes, seconds, dropFrame ? ';' : ':', frames);
}

} // namespace qm
