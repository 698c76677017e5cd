#pragma once

#include "QMHost/Player.h"
#include "QMHost/portable/media/FFmpeg.h"

namespace qm::host {

/// Turns decoded frames into the screen's pixels in one pass, by each frame's own matrix and range. Belongs to one
/// queue; the pictures may go anywhere, and hand their memory back for the next ones.
class FrameScaler {
public:
    /// Absent for an empty size, and when the frame can't be converted.
    std::optional<Picture> scale(const AVFrame& frame, PixelSize size);

private:
    struct Conversion {
        PixelSize from;
        int format = AV_PIX_FMT_NONE;
        AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
        bool fullRange = false;
        PixelSize to;

        int bytesPerRow() const;
        bool operator==(const Conversion&) const = default;
    };
    struct ReleasePool {
        void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
    };

    void prepare(const Conversion& wanted);

    Conversion conversion;
    ffmpeg::Scaler scaler;
    std::unique_ptr<AVBufferPool, ReleasePool> buffers;
};

} // namespace qm::host
