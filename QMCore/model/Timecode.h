#pragma once

#include "QMCore/model/FrameRate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// No field has a range, and hours don't wrap. Counts that don't fit 64 bits saturate.
struct Timecode {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t frames = 0;

    /// The four pieces of a timecode's text, cut at any of `separators` with empty pieces dropped: hours, minutes
    /// and seconds integers, minutes and seconds at most 59, and the frames as written.
    struct Pieces {
        std::int64_t hours = 0;
        std::int64_t minutes = 0;
        std::int64_t seconds = 0;
        std::string frames;

        bool operator==(const Pieces&) const = default;
    };
    static std::optional<Pieces> pieces(std::string_view text, std::string_view separators);

    /// Four integers separated by ":", ";" or ".", minutes and seconds at most 59. Not trimmed; RX's clock
    /// (RXTime::timecodeParts) is, and a "." there begins the frames' fraction.
    static std::optional<Timecode> parse(std::string_view text);
    /// The timecode in a position of Pro Tools', which may go on with subframes.
    static std::string withoutSubframes(std::string_view text);
    /// A negative index gives negative fields, without the drop rule.
    static Timecode fromFrameIndex(std::int64_t index, FrameRate rate);
    static Timecode fromTotalFrames(std::int64_t total, std::int64_t nominal);

    /// Frames since 00:00:00:00 under the rate's drop rule.
    std::int64_t frameIndex(FrameRate rate) const;
    /// Absent when the count doesn't fit.
    std::optional<std::int64_t> checkedFrameIndex(FrameRate rate) const;
    /// Frames since 00:00:00:00 with none dropped.
    std::int64_t totalFrames(std::int64_t nominal) const;

    /// "01:00:00;00" for drop-frame, else "01:00:00:00".
    std::string text(bool dropFrame) const;
    std::string description() const { return text(false); }

    bool operator==(const Timecode&) const = default;
};

} // namespace qm
