#pragma once

#include "QMHost/Player.h"
#include "QMHost/portable/media/FFmpeg.h"

namespace qm::host {

/// Turns decoded frames into the screen's pixels, by each frame's own matrix and range. It scales their planes first
/// and colours them afterwards: the library has far better vector code for each of these than for both at once.
/// Belongs to one queue; the pictures may go anywhere, and hand their memory back for the next ones.
class FrameScaler {
public:
    /// Absent for an empty size, and when the frame can't be converted.
    std::optional<Picture> scale(const AVFrame& frame, PixelSize size);

private:
    struct ReleasePool {
        void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
    };

    bool fillPlanes(const AVFrame& frame);
    bool needsOnlyNarrowing() const;
    void prepare();
    int bytesPerRow() const;

    ffmpeg::Coding from;
    ffmpeg::Coding between;
    ffmpeg::Scaler scaler;
    ffmpeg::Frame planes = ffmpeg::makeFrame();
    ffmpeg::Scaler colorer;
    std::unique_ptr<AVBufferPool, ReleasePool> buffers;
};

} // namespace qm::host
