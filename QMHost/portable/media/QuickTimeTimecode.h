#pragma once

#include "QMHost/MovieProbe.h"
#include "QMHost/portable/media/FFmpeg.h"

#include <cstdint>
#include <optional>

/// The description of a QuickTime file's first timecode track. FFmpeg reads only some of it, and writes only some.
namespace qm::host::ffmpeg {

inline constexpr int dropFrameFlag = 1;
inline constexpr int wrapsAt24HoursFlag = 2;

/// Where in the file the byte with those flags lies.
std::optional<std::int64_t> timecodeFlagsOffset(AVIOContext& file);

std::optional<TimecodeTrack> readTimecodeTrack(AVFormatContext& input);

} // namespace qm::host::ffmpeg
