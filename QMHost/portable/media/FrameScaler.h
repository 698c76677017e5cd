#pragma once

#include "QMHost/Player.h"
#include "QMHost/portable/media/FFmpeg.h"
#include "QMHost/portable/media/PictureMemory.h"

namespace qm::host {

/// Turns decoded frames into the screen's pixels, by each frame's own matrix and range. It scales their planes first
/// and colours them afterwards: the library has far better vector code for each of these than for both at once.
/// Belongs to one queue; the pictures may go anywhere, and hand their memory back for the next ones. A large picture is
/// made in bands, which may be given to other threads.
class FrameScaler {
public:
    /// Runs jobs 0 to count - 1 and returns when all have run.
    using Jobs = std::function<void(int count, const std::function<void(int job)>& job)>;

    /// Absent for an empty size, and when the frame can't be converted.
    std::optional<Picture> scale(const AVFrame& frame, PixelSize size, const Jobs& jobs = oneAfterAnother);

    static void oneAfterAnother(int count, const std::function<void(int job)>& job);

private:
    struct Band {
        int top = 0;
        int height = 0;
        ffmpeg::Scaler colorer;
    };

    bool color(const Band& band, std::uint8_t* pixels) const;
    bool needsOnlyNarrowing() const;
    bool narrowsFirst() const;
    void prepare();
    int bytesPerRow() const;

    ffmpeg::Coding from;
    ffmpeg::Coding between;
    ffmpeg::Scaler scaler;
    ffmpeg::Frame planes = ffmpeg::makeFrame();
    /// At the frame's own size, for the scaler.
    ffmpeg::Frame narrowed = ffmpeg::makeFrame();
    std::vector<int> narrowTops;
    std::vector<Band> bands;
    /// Pictures are made straight in memory that the screen can read.
    std::optional<PictureMemory> buffers;
};

} // namespace qm::host
