#pragma once

#include "QMHost/MovieTranscoder.h"
#include "QMHost/portable/Descriptor.h"
#include "QMHost/portable/media/FFmpeg.h"

#include <cstdint>

namespace qm::host::ffmpeg {

/// Writes a transcode's file: one picture track, and a timecode track beside it. Times are in the request's ticks.
class QuickTimeWriter {
public:
    /// The track is coded as `picture` says, runs at `frameRate` until about `expectedEnd` and takes its transform
    /// from `source`. The timecode track is left out when it can't hold that rate or that length.
    static MediaResult<QuickTimeWriter> open(MovieTranscoder::Request request, const AVCodecContext& picture,
                                             AVRational frameRate, std::int64_t expectedEnd, const AVStream& source);

    /// In the order of showing.
    MediaResult<> append(Packet packet);
    /// The last frame shows until `end`. Success means that all of the file is on its disk.
    MediaResult<> finish(std::int64_t end);

private:
    struct Close {
        void operator()(AVFormatContext* output) const;
    };

    QuickTimeWriter(MovieTranscoder::Request request, AVRational frameRate)
        : request(std::move(request)), frameRate(frameRate) {}

    int addTrack(const AVCodecContext& picture, AVRational frameRate, const AVStream& source);
    int writeHeader();
    int writeHeld(std::int64_t end);
    int completeClosedFile(std::int64_t end) const;
    void handToDisk();

    MovieTranscoder::Request request;
    AVRational frameRate;
    std::unique_ptr<AVFormatContext, Close> output;
    /// A frame is written once its end is known.
    Packet held;
    /// The file's pages go to the disk while the rest is made, so that the end waits only for the last of them.
    Descriptor pages;
    std::int64_t handedToDisk = 0;
};

/// Makes the timecode track of a QuickTime file that another program wrote last as long as the picture's place in
/// the movie, and count at the picture's rate. A file without such a track stays as it is.
MediaResult<> completeTimecodeTrack(const Path& movie);

} // namespace qm::host::ffmpeg
