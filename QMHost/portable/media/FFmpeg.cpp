/*
 * Opens movie files, decodes their video and converts pictures with FFmpeg's libraries. The usual
 * path is openInput(), videoStream(), openDecoder(), then decodeNext() until it gives a negative
 * code. Two lists, one of containers and one of codecs, narrow what is opened, whatever the linked
 * libraries could read. Coding::of() describes a decoded frame, and makeScaler() sets up a
 * conversion between two such descriptions.
 */
#include "QMHost/portable/media/FFmpeg.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Posix.h"
#include "QMHost/portable/SystemError.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <span>

namespace qm::host::ffmpeg {
namespace {

// These are demuxer names, not file extensions: `mov` lets MP4 in as well, since one demuxer reads
// both.
constexpr const char* macOSContainers = "mov,avi,dv,mpeg,mpegts";
constexpr std::array macOSCodecs{AV_CODEC_ID_PRORES,     AV_CODEC_ID_H264,       AV_CODEC_ID_HEVC,  AV_CODEC_ID_MJPEG,
                                 AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MPEG4, AV_CODEC_ID_H263,
                                 AV_CODEC_ID_DVVIDEO,    AV_CODEC_ID_RAWVIDEO,   AV_CODEC_ID_V210,  AV_CODEC_ID_QTRLE};

/// The libraries' own error codes are four letters; the system's are small numbers.
constexpr int largestSystemError = 4095;

// FFmpeg's allocators report failure with null, which becomes an exception here. Ownership isn't
// taken, so the caller must wrap the result at once.
template <class T>
T* allocated(T* object) {
    if (!object)
        throw std::bad_alloc();
    return object;
}

} // namespace

Frame makeFrame() {
    return Frame(allocated(av_frame_alloc()));
}

Packet makePacket() {
    return Packet(allocated(av_packet_alloc()));
}

MediaError error(int code) {
    // AVERROR(ENOENT) is -2 and gets the system's words. AVERROR_EOF is -541478725, far below the
    // limit, and gets its words from av_strerror().
    if (code < 0 && code >= -largestSystemError) {
        const int number = posixNumber(AVUNERROR(code));
        return {"FFmpeg", code, posix::words(number), number};
    }
    std::array<char, AV_ERROR_MAX_STRING_SIZE> words{};
    av_strerror(code, words.data(), words.size());
    return {"FFmpeg", code, words.data()};
}

// Without the prefix, a relative name such as `take:2.mov` would be read as a protocol called
// `take`.
std::string fileURL(const Path& path) {
    return "file:" + path.string();
}

MediaResult<Input> openInput(const Path& path, StreamParameters parameters) {
    static std::once_flag quiet;
    // The log level belongs to the whole process, and files may be opened on several threads at
    // once.
    std::call_once(quiet, av_log_set_level, AV_LOG_QUIET);

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", macOSContainers, 0);
    AVFormatContext* opened = nullptr;
    const int result = avformat_open_input(&opened, fileURL(path).c_str(), nullptr, &options);
    // The dictionary now holds the entries that weren't used, and must be freed after success and
    // failure alike. After a failure the context is already freed, so it needs an owner only
    // further down.
    av_dict_free(&options);
    // A container that isn't on the list is reported as an invalid argument.
    if (result < 0)
        return failWith(error(result == AVERROR(EINVAL) ? AVERROR_DEMUXER_NOT_FOUND : result));

    Input input(opened);
    if (parameters == StreamParameters::headerOnly)
        return input;
    if (const int found = avformat_find_stream_info(input.get(), nullptr); found < 0)
        return failWith(error(found));
    return input;
}

// The stream belongs to `input` and lives no longer than it.
AVStream* videoStream(const AVFormatContext& input) {
    for (AVStream* stream : std::span(input.streams, input.nb_streams))
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    return nullptr;
}

bool macOSDecodes(AVCodecID codec) {
    return holds(macOSCodecs, codec);
}

int lowLatencyThreads() {
    return std::min(av_cpu_count(), 8);
}

// Eight cores give 12 threads, one core gives 1, and 40 cores would give 60 but stop at 48.
int throughputThreads() {
    return std::clamp(av_cpu_count() * 3 / 2, 1, 48);
}

bool needsThreadsToPlay(int width, int height) {
    // Widened before multiplying, so the product can't overflow an int. 1280 × 720 is 921,600 and
    // needs no threads; 1920 × 1080 is 2,073,600 and does.
    return std::int64_t{width} * height > 1'300'000;
}

MediaResult<Codec> openDecoder(const AVStream& stream, Threading threading) {
    const AVCodecID id = stream.codecpar->codec_id;
    // A codec off the list and one that the linked library lacks end in the same error.
    const AVCodec* codec = macOSDecodes(id) ? avcodec_find_decoder(id) : nullptr;
    if (!codec)
        return failWith(error(AVERROR_DECODER_NOT_FOUND));

    Codec decoder(allocated(avcodec_alloc_context3(codec)));
    if (const int copied = avcodec_parameters_to_context(decoder.get(), stream.codecpar); copied < 0)
        return failWith(error(copied));
    const bool lowLatency = threading == Threading::lowLatency;
    decoder->pkt_timebase = stream.time_base;
    // Both thread settings must be in place before avcodec_open2(). Threading by frame delays the
    // output by about a frame for each further thread, so low latency keeps to slices.
    decoder->thread_type = lowLatency ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
    decoder->thread_count = lowLatency ? lowLatencyThreads() : throughputThreads();
    // An HEVC decoder makes up what the pictures before a stream's first key frame lean on, and shows them, where the
    // others leave them out, as macOS does: a recording cut from a longer one shows from its first key frame.
    if (id == AV_CODEC_ID_HEVC)
        decoder->skip_frame = AVDISCARD_NONKEY;
    if (const int opened = avcodec_open2(decoder.get(), codec, nullptr); opened < 0)
        return failWith(error(opened));
    return decoder;
}

// Lifts the skipping that openDecoder() sets for HEVC as soon as a key packet arrives. Packets
// sent around this function would leave such a decoder showing key frames only.
int sendPacket(AVCodecContext& decoder, const AVPacket& packet) {
    if ((packet.flags & AV_PKT_FLAG_KEY) != 0)
        decoder.skip_frame = AVDISCARD_DEFAULT;
    return avcodec_send_packet(&decoder, &packet);
}

int decodeNext(AVFormatContext& input, const AVStream& stream, AVCodecContext& decoder, AVFrame& frame) {
    const Packet packet = makePacket();
    for (;;) {
        // Asked before anything is read, because one packet may have released several frames. Only
        // EAGAIN means that the decoder needs more input.
        if (const int received = avcodec_receive_frame(&decoder, &frame); received != AVERROR(EAGAIN))
            return received;
        av_packet_unref(packet.get());
        int result = av_read_frame(&input, packet.get());
        // A null packet starts the draining: the next rounds receive the frames held back, then
        // AVERROR_EOF, which ends the loop above.
        if (result == AVERROR_EOF)
            result = avcodec_send_packet(&decoder, nullptr);
        else if (result >= 0 && packet->stream_index == stream.index && packet->size > 0)
            result = sendPacket(decoder, *packet);
        if (result < 0)
            return result;
    }
}

Size displaySize(const AVStream& stream) {
    const AVCodecParameters& codec = *stream.codecpar;
    // The container's pixel shape goes before the codec's; a numerator of 0 means unknown. Only
    // the width is stretched: 720 × 576 with pixels of 64:45 gives 1024 × 576.
    const AVRational pixel =
        stream.sample_aspect_ratio.num > 0 ? stream.sample_aspect_ratio : codec.sample_aspect_ratio;
    const double stretch = pixel.num > 0 && pixel.den > 0 ? av_q2d(pixel) : 1;
    return {std::round(codec.width * stretch), static_cast<double>(codec.height)};
}

AVColorSpace matrixOf(const AVFrame& frame) {
    const bool tagged = frame.colorspace != AVCOL_SPC_UNSPECIFIED && frame.colorspace != AVCOL_SPC_RESERVED &&
                        frame.colorspace != AVCOL_SPC_RGB;
    if (tagged)
        return frame.colorspace;
    // The cast relies on matrixOfSize() numbering the matrices as AVColorSpace does.
    return static_cast<AVColorSpace>(
        matrixOfSize({static_cast<double>(frame.width), static_cast<double>(frame.height)}));
}

ColourMatrix pictureMatrix(const AVFrame& frame) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // A paletted picture counts as RGB because its palette holds RGB colours.
    const bool rgb = format && (format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
    return host::pictureMatrix(static_cast<ColourMatrix>(frame.colorspace), rgb,
                               {static_cast<double>(frame.width), static_cast<double>(frame.height)});
}

bool isFullRange(const AVFrame& frame) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // The `yuvj` formats are full range by definition, even where the frame's own tag doesn't say
    // so.
    return frame.color_range == AVCOL_RANGE_JPEG || (format && std::string_view(format->name).starts_with("yuvj"));
}

Coding Coding::of(const AVFrame& frame) {
    return {frame.width, frame.height, frame.format, matrixOf(frame), isFullRange(frame)};
}

Scaler makeScaler(const Coding& from, const Coding& to, int threads, int filter) {
    Scaler scaler(allocated(sws_alloc_context()));
    // The ranges must be known before it is set up, which otherwise may pick a shortcut that ignores them.
    const std::pair<const char*, int> options[]{
        {"srcw", from.width},  {"srch", from.height}, {"src_format", from.pixels}, {"src_range", from.fullRange},
        {"dstw", to.width},    {"dsth", to.height},   {"dst_format", to.pixels},   {"dst_range", to.fullRange},
        {"sws_flags", filter}, {"threads", threads}};
    for (const auto& [name, value] : options)
        av_opt_set_int(scaler.get(), name, value, 0);
    if (sws_init_context(scaler.get(), nullptr, nullptr) < 0)
        return nullptr;
    // Contrast and saturation are 16.16 fixed point, so 65536 stands for 1.0; the 0 before them is
    // the brightness.
    constexpr int unchanged = 1 << 16;
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(from.matrix), from.fullRange,
                             sws_getCoefficients(to.matrix), to.fullRange, 0, unchanged, unchanged);
    return scaler;
}

} // namespace qm::host::ffmpeg
