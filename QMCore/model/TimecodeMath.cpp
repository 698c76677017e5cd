/*
 * Converts between samples, frames, timecode and labels through one exact fraction, num / den, the
 * samples in a frame. The constructor reduces that fraction and the conversions work on it in wide
 * integers, so that long timelines gather no rounding error. Going to samples rounds to the
 * nearest, while going to frames rounds down and returns the remainder as a fraction.
 */
#include "QMCore/model/TimecodeMath.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/WideInt.h"

#include <fmt/core.h>

#include <cmath>
#include <numeric>

namespace qm {
namespace {

// Integer division cuts towards zero, so half the divisor is added with the sign of the value. At
// 8008 / 5 samples a frame, frame 1 is (8008 + 2) / 5 = 1602 and frame -1 is -1602.
WideInt exactSample(std::int64_t frame, const TimecodeMath& math) {
    const WideInt scaled = WideInt{frame} * math.num;
    const std::int64_t half = math.den / 2;
    return (scaled >= 0 ? scaled + half : scaled - half) / math.den;
}

std::string frameLabel(std::int64_t frame, FrameRate rate) {
    return Timecode::fromFrameIndex(frame, rate).text(rate.dropPerMinute().has_value());
}

} // namespace

TimecodeMath::TimecodeMath(FrameRate rate, std::int64_t sampleRate) : rate(rate), sampleRate(sampleRate) {
    // An unusable rate leaves the fraction at its defaults, and the gcd below can rely on two
    // positive numbers.
    if (sampleRate < 1 || rate.nominal < 1)
        return;
    // A pulled rate runs slower by 1000 / 1001. At 48000 Hz and nominal 30 that makes 48048000 /
    // 30000, reduced to 8008 / 5, or 1601.6 samples.
    num = saturatingMultiply(sampleRate, rate.pulled ? 1001 : 1000);
    den = saturatingMultiply(rate.nominal, 1000);
    const std::int64_t divisor = std::gcd(num, den);
    num /= divisor;
    den /= divisor;
}

double TimecodeMath::samplesPerFrame() const {
    return static_cast<double>(num) / static_cast<double>(den);
}

double TimecodeMath::frameSeconds() const {
    return sampleRate > 0 ? samplesPerFrame() / static_cast<double>(sampleRate) : rate.frameSeconds();
}

TimecodeMath::FramePosition TimecodeMath::framesAtSample(std::int64_t sample) const {
    if (num < 1)
        return {};
    const WideInt scaled = WideInt{sample} * den;
    // Rounds down below zero too, which keeps the fraction from 0 up to 1. At 8008 / 5, sample -1
    // scales to -5, so it lies in frame -1 with fraction 8003 / 8008.
    const WideInt frame = scaled / num - (scaled % num < 0 ? 1 : 0);
    return {saturatingNarrow(frame), static_cast<double>(scaled - frame * num) / static_cast<double>(num)};
}

Timecode TimecodeMath::timecodeAtSample(std::int64_t sample) const {
    return Timecode::fromFrameIndex(framesAtSample(sample).frame, rate);
}

double TimecodeMath::secondsAtSample(std::int64_t sample) const {
    return sampleRate > 0 ? static_cast<double>(sample) / static_cast<double>(sampleRate) : 0;
}

std::int64_t TimecodeMath::sampleAtFrame(std::int64_t frame) const {
    return saturatingNarrow(exactSample(frame, *this));
}

std::int64_t TimecodeMath::sampleAt(const Timecode& timecode) const {
    return sampleAtFrame(timecode.frameIndex(rate));
}

std::optional<std::int64_t> TimecodeMath::checkedSampleAt(const Timecode& timecode) const {
    const auto frame = timecode.checkedFrameIndex(rate);
    // Both the frame count and the sample can be too large, so each step has its own check.
    return frame ? checkedNarrow(exactSample(*frame, *this)) : std::nullopt;
}

std::string TimecodeMath::labelAtSample(std::int64_t sample, int fractionDigits) const {
    const auto [frame, fraction] = framesAtSample(sample);
    const std::string fractionText = fmt::format("{:.{}f}", fraction, std::max(fractionDigits, 0));
    const auto printed = parseDouble(fractionText);
    // A sample rounded from a frame can lie just before it. At 8008 / 5, frame 2 is sample 3203,
    // which reads back as frame 1 and 0.9999; with two digits that prints as 1.00, so the label
    // moves on to frame 2.
    if (printed == 1.0)
        return frameLabel(saturatingAdd(frame, 1), rate);
    if (printed == 0.0)
        return frameLabel(frame, rate);
    return frameLabel(frame, rate) + "+" + fractionText;
}

std::string TimecodeMath::labelAtSeconds(double seconds) const {
    // Rounding down puts a time between two samples in the earlier one. The fraction is dropped
    // here, so unlike labelAtSample() this doesn't move on to the next frame.
    const std::int64_t sample = saturatingInt(std::floor(seconds * static_cast<double>(sampleRate)));
    return frameLabel(framesAtSample(sample).frame, rate);
}

} // namespace qm
