#include "QMHost/portable/media/FFmpegMovieProbe.h"

#include "QMHost/portable/media/FFmpeg.h"
#include "QMHost/portable/media/QuickTimeTimecode.h"
#include "QMHost/portable/media/StreamFacts.h"

extern "C" {
#include <libavutil/bswap.h>
}

#include <future>
#include <thread>

namespace qm::host {
namespace {

/// A read from a dead drive can't be interrupted, so the load has a thread of its own, which is left behind when the
/// time is up.
template <class T>
T syncLoad(double seconds, T (*load)(const Path&), const Path& movie) {
    std::packaged_task<T(const Path&)> task(load);
    std::future<T> result = task.get_future();
    std::thread(std::move(task), movie).detach();
    return result.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready ? result.get() : T{};
}

PictureTrack pictureTrack(AVFormatContext& input, AVStream& stream) {
    const std::uint32_t tag = stream.codecpar->codec_tag;
    return {.codec = tag != 0 ? std::optional(av_bswap32(tag)) : std::nullopt,
            .naturalSize = ffmpeg::displaySize(stream),
            .shownSize = ffmpeg::shownSize(stream),
            .nominalFrameRate = av_q2d(ffmpeg::nominalFrameRate(input, stream)),
            .naturalTimeScale = stream.time_base.den};
}

std::optional<MovieFacts> loadFacts(const Path& movie) {
    const auto input = ffmpeg::openInput(movie);
    if (!input)
        return std::nullopt;
    MovieFacts facts{.timecode = ffmpeg::readTimecodeTrack(**input)};
    if ((*input)->duration >= 0)
        facts.seconds = static_cast<double>((*input)->duration) / AV_TIME_BASE;
    if (AVStream* stream = ffmpeg::videoStream(**input))
        facts.picture = pictureTrack(**input, *stream);
    return facts;
}

/// Whether the first frame in decoding order decodes. It needs no other, so it is sent alone and drained: that spares
/// decoding the frames that a decoder holds back to give them in showing order.
bool decodesAlone(AVFormatContext& input, const AVStream& stream, AVCodecContext& decoder, AVFrame& frame) {
    const ffmpeg::Packet packet = ffmpeg::makePacket();
    int result = 0;
    while ((result = av_read_frame(&input, packet.get())) >= 0 &&
           (packet->stream_index != stream.index || packet->size == 0))
        av_packet_unref(packet.get());
    return result >= 0 && avcodec_send_packet(&decoder, packet.get()) >= 0 &&
           avcodec_send_packet(&decoder, nullptr) >= 0 && avcodec_receive_frame(&decoder, &frame) == 0;
}

bool decodesInOrder(AVFormatContext& input, const AVStream& stream, AVCodecContext& decoder, AVFrame& frame) {
    return ffmpeg::decodeNext(input, stream, decoder, frame) == 0;
}

bool decodes(const Path& movie, ffmpeg::StreamParameters parameters,
             bool (*decode)(AVFormatContext&, const AVStream&, AVCodecContext&, AVFrame&)) {
    const auto input = ffmpeg::openInput(movie, parameters);
    const AVStream* stream = input ? ffmpeg::videoStream(**input) : nullptr;
    if (!stream)
        return false;
    const auto decoder = ffmpeg::openDecoder(*stream, ffmpeg::Threading::lowLatency);
    return decoder && decode(**input, *stream, **decoder, *ffmpeg::makeFrame());
}

/// First with what the container's header says, which is most often enough, and with the first frame alone; else with
/// what the first packets tell too, decoding on until a frame comes out.
bool decodeFirstFrame(const Path& movie) {
    return decodes(movie, ffmpeg::StreamParameters::headerOnly, decodesAlone) ||
           decodes(movie, ffmpeg::StreamParameters::read, decodesInOrder);
}

} // namespace

std::optional<MovieFacts> FFmpegMovieProbe::facts(const Path& movie) {
    return syncLoad(timeLimit, loadFacts, movie);
}

bool FFmpegMovieProbe::decodesFirstFrame(const Path& movie) {
    return syncLoad(timeLimit, decodeFirstFrame, movie);
}

} // namespace qm::host
