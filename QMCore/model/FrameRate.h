#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm {

struct FrameRate {
    /// Whole frames per second, as timecode numbers them.
    std::int64_t nominal = 24;
    /// The picture really runs at nominal × 1000/1001.
    bool pulled = false;
    bool dropFrame = false;

    static const FrameRate fps23976;
    static const FrameRate fps24;
    static const FrameRate fps25;

    /// The known rate within 0.01 of the number; never drop-frame.
    static std::optional<FrameRate> fromFps(double fps);
    /// As Pro Tools' log words it: "29.97 Drop Frame".
    static std::optional<FrameRate> fromTrace(std::string_view text);
    /// As the scripting service names it: "STCR_Fps2997Drop".
    static std::optional<FrameRate> fromPTSL(std::string_view name);

    double frameSeconds() const;
    /// The frame numbers skipped each minute but the tenth. Absent when none are: also for a rate marked drop-frame
    /// that is no multiple of 30.
    std::optional<std::int64_t> dropPerMinute() const;

    bool operator==(const FrameRate&) const = default;
};

inline constexpr FrameRate FrameRate::fps23976{.nominal = 24, .pulled = true};
inline constexpr FrameRate FrameRate::fps24{.nominal = 24};
inline constexpr FrameRate FrameRate::fps25{.nominal = 25};

} // namespace qm
