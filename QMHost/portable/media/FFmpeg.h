#pragma once

#include "QMCore/support/Geometry.h"
#include "QMCore/support/Path.h"
#include "QMHost/MediaError.h"
#include "QMHost/PictureColours.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

/// What the player, the movie probe and the transcoder share of FFmpeg's libraries. It brings their headers along, so
/// nothing outside this folder includes it.
namespace qm::host::ffmpeg {

struct Release {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using Input = std::unique_ptr<AVFormatContext, Release>;
using Codec = std::unique_ptr<AVCodecContext, Release>;
using Frame = std::unique_ptr<AVFrame, Release>;
using Packet = std::unique_ptr<AVPacket, Release>;
using Scaler = std::unique_ptr<SwsContext, Release>;

Frame makeFrame();
Packet makePacket();

/// The error that one of the libraries' negative results stands for.
MediaError error(int code);

/// The name under which the libraries take a path for a file, whatever it looks like.
std::string fileURL(const Path& path);

/// How much `openInput` learns of the streams before it returns.
enum class StreamParameters {
    /// Also what only their first packets tell, which costs the decoding of a frame or so.
    read,
    /// Only what the container's header says.
    headerOnly,
};

/// Opens a movie file and reads its streams' parameters. A container that macOS doesn't open, MXF for one, fails with
/// AVERROR_DEMUXER_NOT_FOUND, and so does a playlist: no file can lead on to another, or to the network.
MediaResult<Input> openInput(const Path& path, StreamParameters parameters = StreamParameters::read);

/// The first video stream that is not a cover picture, or null.
AVStream* videoStream(const AVFormatContext& input);

/// False for DNxHD/HR and whatever else is left to the ffmpeg program.
bool macOSDecodes(AVCodecID codec);

enum class Threading {
    /// The threads share each frame, which so comes out as soon as it can.
    lowLatency,
    /// They work on several frames at once, half as many again as there are cores: each waits in turn for the rows of
    /// the frames that its frame refers to, and others work on beside the decoder.
    throughput
};

/// How many threads are worth waking for one frame.
int lowLatencyThreads();
/// Sharing a frame between threads costs a fifth more work. Up to about 720 lines one of them keeps up with playback.
bool needsThreadsToPlay(int width, int height);

/// Fails with AVERROR_DECODER_NOT_FOUND for what macOS doesn't decode.
MediaResult<Codec> openDecoder(const AVStream& stream, Threading threading);

/// Sends the decoder a packet of its stream, from its first key frame on all of them.
int sendPacket(AVCodecContext& decoder, const AVPacket& packet);

/// Decodes the stream's next frame in the order of showing, reading as many packets as that takes. Gives 0,
/// AVERROR_EOF after the last frame, or the error of a read or of a damaged frame; after the latter one may go on.
int decodeNext(AVFormatContext& input, const AVStream& stream, AVCodecContext& decoder, AVFrame& frame);

/// The picture's size in square pixels, before any rotation.
Size displaySize(const AVStream& stream);

/// The frame's matrix; for an untagged one that of its size, BT.709 for high definition and BT.601 below.
AVColorSpace matrixOf(const AVFrame& frame);
/// The same by the rule that both proxy makers follow, which also tells RGB pixels.
ColourMatrix pictureMatrix(const AVFrame& frame);
bool isFullRange(const AVFrame& frame);

/// How a picture's pixels are laid out and what they mean. It may change in the middle of a movie.
struct Coding {
    int width = 0;
    int height = 0;
    int pixels = AV_PIX_FMT_NONE;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    bool fullRange = false;

    static Coding of(const AVFrame& frame);
    bool operator==(const Coding&) const = default;
};

/// Null when there is no such conversion. Only sws_scale_frame() uses more than one thread. The filter is one of the
/// library's SWS_ flags.
Scaler makeScaler(const Coding& from, const Coding& to, int threads = 1, int filter = SWS_BILINEAR);

} // namespace qm::host::ffmpeg
