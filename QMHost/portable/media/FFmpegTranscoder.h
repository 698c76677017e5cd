/*
 * Transcodes a movie to ProRes in a QuickTime file with FFmpeg, keeping no state between calls.
 */
#pragma once

#include "QMHost/MovieTranscoder.h"

namespace qm::host {

class FFmpegTranscoder final : public MovieTranscoder {
public:
    Result<void, Failure> transcode(const Request& request, const Callbacks& callbacks) override;
    Result<> completeTimecodeTrack(const Path& movie) override;
};

} // namespace qm::host
