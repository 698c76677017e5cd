#pragma once

#include "QMHost/portable/media/FFmpeg.h"
#include "QMHost/portable/media/MovieTime.h"

namespace qm::host {

/// Finds the frame that holds a time, decoding onward where that is cheaper than seeking. Belongs to one queue.
class FrameReader {
public:
    struct Found {
        /// The last good frame before the time when its own is damaged; null when there is none. Valid until the next
        /// call.
        const AVFrame* frame = nullptr;
        /// The times that would get the same answer.
        TickSpan span;
    };

    /// Fails also when no frame at the movie's start can be decoded.
    static MediaResult<std::unique_ptr<FrameReader>> open(const Path& movie);

    FrameReader(ffmpeg::Input input, AVStream& stream, ffmpeg::Codec decoder);

    Found frameAt(Ticks time, Urgency urgency);
    Ticks duration() const { return duration_; }
    Size displaySize() const { return ffmpeg::displaySize(stream); }
    /// How often the picture is to be turned clockwise.
    int quarterTurns() const;
    /// Whether the last frame was decoded on one thread, as the frames of a light movie are while it plays.
    bool decodedAlone() const { return alone; }

private:
    struct Decoded {
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        /// Absent while it holds no frame.
        std::optional<TickSpan> span;

        void clear();
    };

    bool isWorthDecodingOnTo(Ticks time) const;
    void chooseThreads(Urgency urgency);
    void seekBefore(Ticks time);
    void decodeOnTo(Ticks time);
    int decodeNext();
    Ticks ticksAt(std::int64_t timestamp) const;
    std::int64_t timestampAt(Ticks time) const;

    ffmpeg::Input input;
    AVStream& stream;
    ffmpeg::Codec decoder;
    /// The decoder's own way of sharing a frame's slices between its threads.
    decltype(AVCodecContext::execute2) sharingSlices = decoder->execute2;
    /// Every frame stands alone, and they are stored in the order of showing.
    bool intraOnly;
    /// The timestamp of movie time 0.
    std::int64_t origin;
    Ticks duration_;

    Decoded current;
    /// Decoded when only its start can tell where the current one ends.
    Decoded next;
    bool atEnd = false;
    bool alone = false;
};

} // namespace qm::host
