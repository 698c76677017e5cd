#pragma once

#include "QMCore/model/FrameRate.h"
#include "QMCore/model/Timecode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

/// Exact conversion between audio samples and video frames. Results that don't fit 64 bits saturate, and without a
/// positive sample rate everything is at frame 0.
struct TimecodeMath {
    struct FramePosition {
        std::int64_t frame = 0;
        /// In [0, 1).
        double fraction = 0;

        bool operator==(const FramePosition&) const = default;
    };

    FrameRate rate;
    std::int64_t sampleRate;
    /// Samples per frame, as a reduced fraction.
    std::int64_t num = 0;
    std::int64_t den = 1;

    TimecodeMath(FrameRate rate, std::int64_t sampleRate);

    double samplesPerFrame() const;
    double frameSeconds() const;

    /// Rounds down, also before sample 0.
    FramePosition framesAtSample(std::int64_t sample) const;
    Timecode timecodeAtSample(std::int64_t sample) const;
    double secondsAtSample(std::int64_t sample) const;
    /// The nearest sample to the frame's start.
    std::int64_t sampleAtFrame(std::int64_t frame) const;
    std::int64_t sampleAt(const Timecode& timecode) const;
    /// Absent when the sample doesn't fit, as can happen with a typed timecode.
    std::optional<std::int64_t> checkedSampleAt(const Timecode& timecode) const;

    /// "00:00:00:00+0.50"; a fraction that prints as 0 is left out, and one that prints as 1 is the next frame.
    std::string labelAtSample(std::int64_t sample, int fractionDigits) const;
    std::string labelAtSeconds(double seconds) const;

    bool operator==(const TimecodeMath&) const = default;
};

} // namespace qm
