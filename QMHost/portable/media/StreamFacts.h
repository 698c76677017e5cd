#pragma once

#include "QMHost/portable/media/FFmpeg.h"

#include <array>
#include <cstdint>
#include <optional>

namespace qm::host::ffmpeg {

/// The rate at which the stream's frames are timed, which a gap among them leaves as it is, and the average of a stream
/// that has none; 0 when the movie doesn't say.
AVRational nominalFrameRate(AVFormatContext& input, AVStream& stream);

/// QuickTime and MPEG-4 files have a timeline that starts at 0 wherever their streams begin.
bool hasOwnTimeline(const AVFormatContext& input);

/// A track's transform as QuickTime keeps it: rows of three, with 16 bits of fraction in the first two columns.
using DisplayMatrix = std::array<std::int32_t, 9>;

/// What the stream's transform turns and mirrors, if it has one. Any stretch is left out: displaySize() holds that.
std::optional<DisplayMatrix> turnOf(const AVStream& stream);

/// displaySize() after the turn.
Size shownSize(const AVStream& stream);

} // namespace qm::host::ffmpeg
