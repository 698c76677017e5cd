#include "QMHost/portable/media/ProResEncoders.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <utility>

namespace qm::host::ffmpeg {
namespace {

constexpr AVPixelFormat proResPixels = AV_PIX_FMT_YUV422P10;
constexpr int mostEncoders = 16;
constexpr std::size_t framesPerEncoder = 2;

/// The source's own where ProRes has it, which spares a conversion. It is always written down, since players guess an
/// untagged picture's matrix from its size, and that changes here.
AVColorSpace proxyMatrix(const AVFrame& source) {
    switch (matrixOf(source)) {
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return AVCOL_SPC_SMPTE170M;
    case AVCOL_SPC_BT2020_NCL:
        return AVCOL_SPC_BT2020_NCL;
    default:
        return AVCOL_SPC_BT709;
    }
}

MediaResult<Codec> openEncoder(int width, int height, const AVFrame& sample) {
    const AVCodec* kind = avcodec_find_encoder_by_name("prores_aw");
    if (!kind)
        return failWith(error(AVERROR_ENCODER_NOT_FOUND));
    Codec codec(avcodec_alloc_context3(kind));
    if (!codec)
        return failWith(error(AVERROR(ENOMEM)));
    codec->profile = FF_PROFILE_PRORES_PROXY;
    codec->width = width;
    codec->height = height;
    codec->sample_aspect_ratio = {1, 1};
    codec->pix_fmt = proResPixels;
    codec->field_order = AV_FIELD_PROGRESSIVE;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->colorspace = proxyMatrix(sample);
    codec->color_primaries = sample.color_primaries;
    codec->color_trc = sample.color_trc;
    codec->time_base = {1, 1};
    codec->thread_count = 1;
    if (const int result = avcodec_open2(codec.get(), kind, nullptr); result < 0)
        return failWith(error(result));
    return codec;
}

} // namespace

class ProResEncoders::Encoder {
public:
    explicit Encoder(Codec codec) : codec(std::move(codec)) {}

    const AVCodecContext& settings() const { return *codec; }

    MediaResult<Packet> encode(const AVFrame& source) {
        Packet packet = makePacket();
        int result = scale(source);
        if (result >= 0)
            result = avcodec_send_frame(codec.get(), scaled.get());
        if (result >= 0)
            result = avcodec_receive_packet(codec.get(), packet.get());
        if (result < 0)
            return failWith(error(result));
        packet->pts = packet->dts = source.pts;
        packet->duration = source.pkt_duration;
        return packet;
    }

private:
    int scale(const AVFrame& source) {
        if (const Coding coding = Coding::of(source); std::exchange(scalerFor, coding) != coding)
            scaler = makeScaler(coding, {codec->width, codec->height, proResPixels, codec->colorspace});
        if (!scaler)
            return AVERROR(EINVAL);
        if (const int result = prepareScaled(); result < 0)
            return result;
        return sws_scale(scaler.get(), source.data, source.linesize, 0, source.height, scaled->data, scaled->linesize);
    }

    int prepareScaled() {
        if (scaled->buf[0])
            return av_frame_make_writable(scaled.get());
        scaled->width = codec->width;
        scaled->height = codec->height;
        scaled->format = proResPixels;
        scaled->color_range = codec->color_range;
        scaled->colorspace = codec->colorspace;
        scaled->color_primaries = codec->color_primaries;
        scaled->color_trc = codec->color_trc;
        return av_frame_get_buffer(scaled.get(), 0);
    }

    Codec codec;
    Scaler scaler;
    Coding scalerFor;
    Frame scaled = makeFrame();
};

ProResEncoders::ProResEncoders() = default;

MediaResult<std::unique_ptr<ProResEncoders>> ProResEncoders::open(int width, int height, const AVFrame& sample) {
    std::unique_ptr<ProResEncoders> pool(new ProResEncoders);
    for (int i = 0; i < std::clamp(av_cpu_count(), 1, mostEncoders); ++i) {
        auto codec = openEncoder(width, height, sample);
        if (!codec)
            return failWith(codec.error());
        Encoder& encoder = *pool->encoders.emplace_back(std::make_unique<Encoder>(std::move(*codec)));
        pool->threads.emplace_back(&ProResEncoders::serve, pool.get(), std::ref(encoder));
    }
    return pool;
}

ProResEncoders::~ProResEncoders() {
    {
        const std::lock_guard lock(mutex);
        closing = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

const AVCodecContext& ProResEncoders::settings() const {
    return encoders.front()->settings();
}

bool ProResEncoders::isFull() const {
    return results.size() >= encoders.size() * framesPerEncoder;
}

void ProResEncoders::add(Frame frame) {
    Work work(
        [frame = std::move(frame)](Encoder& encoder) mutable { return encoder.encode(*std::exchange(frame, {})); });
    results.push_back(work.get_future());
    const std::lock_guard lock(mutex);
    waiting.push_back(std::move(work));
    changed.notify_one();
}

MediaResult<Packet> ProResEncoders::take() {
    auto packet = results.front().get();
    results.pop_front();
    return packet;
}

void ProResEncoders::serve(Encoder& encoder) {
    while (true) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return closing || !waiting.empty(); });
        if (closing)
            return;
        Work work = std::move(waiting.front());
        waiting.pop_front();
        lock.unlock();
        work(encoder);
    }
}

} // namespace qm::host::ffmpeg
