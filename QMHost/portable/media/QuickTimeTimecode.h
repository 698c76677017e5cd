#pragma once

#include "QMHost/MovieProbe.h"
#include "QMHost/portable/media/FFmpeg.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The description of a QuickTime file's first timecode track. FFmpeg reads only some of it, and writes only some.
namespace qm::host::ffmpeg {

inline constexpr int dropFrameFlag = 1;
inline constexpr int wrapsAt24HoursFlag = 2;

/// Where in the file the byte with those flags lies.
std::optional<std::int64_t> timecodeFlagsOffset(AVIOContext& file);

/// Bytes to put in place of those at an offset.
struct FilePatch {
    std::int64_t offset = 0;
    std::string bytes;
};

/// What makes the track's one sample last until `end`, in ticks of `timeScale` from the movie's time 0: the muxer
/// gives it only the picture's own length, which ends early when the picture starts late. Nothing when the track
/// isn't laid out that way, or the length doesn't fit.
std::vector<FilePatch> timecodeLengthPatches(AVIOContext& file, std::int64_t end, int timeScale);

/// What makes the track count its frames at the picture's rate. The muxer has them in the track's ticks, which may
/// not hold that rate: 534 ticks of 16000 for 29.97 frames per second.
std::vector<FilePatch> timecodeRatePatches(AVIOContext& file, AVRational frameRate);

std::optional<TimecodeTrack> readTimecodeTrack(AVFormatContext& input);

} // namespace qm::host::ffmpeg
