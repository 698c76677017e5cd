/*
 * Runs a pool of threads, each with an encoder of its own, that turn frames into packets. A frame
 * added becomes a task in `waiting`, which the next idle thread picks up, and a future in
 * `results`, which keeps the order of adding whichever thread finishes first. The mutex guards
 * `waiting` and `closing` alone; `results` has no lock, so adding, taking and asking whether the
 * pool is full belong to one thread.
 */
#include "QMHost/portable/media/ProResEncoders.h"

#include "QMHost/portable/media/ProResProxyEncoder.h"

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

/// What the stream's header says of the frames that the encoder makes.
MediaResult<Codec> settingsOf(int width, int height, const AVFrame& sample) {
    // Never opened as a codec here: it only carries the settings that the encoders and the caller
    // read.
    Codec codec(avcodec_alloc_context3(nullptr));
    if (!codec)
        return failWith(error(AVERROR(ENOMEM)));
    codec->codec_type = AVMEDIA_TYPE_VIDEO;
    codec->codec_id = AV_CODEC_ID_PRORES;
    codec->codec_tag = MKTAG('a', 'p', 'c', 'o');
    codec->profile = FF_PROFILE_PRORES_PROXY;
    codec->width = width;
    codec->height = height;
    codec->sample_aspect_ratio = {1, 1};
    codec->pix_fmt = proResPixels;
    codec->bits_per_raw_sample = 10;
    codec->field_order = AV_FIELD_PROGRESSIVE;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->colorspace = static_cast<AVColorSpace>(
        proxyMatrix(pictureMatrix(sample), {static_cast<double>(width), static_cast<double>(height)}));
    codec->color_primaries = sample.color_primaries;
    codec->color_trc = sample.color_trc;
    codec->time_base = {1, 1};
    return codec;
}

} // namespace

class ProResEncoders::Encoder {
public:
    explicit Encoder(const AVCodecContext& settings)
        : settings(settings), encoder(settings.width, settings.height,
                                      {settings.color_primaries, settings.color_trc, settings.colorspace}) {}

    // `bytes` keeps its storage from frame to frame, so the packet gets a copy. Every packet is a
    // key frame with equal `pts` and `dts`, as no frame refers to another.
    MediaResult<Packet> encode(const AVFrame& source) {
        Packet packet = makePacket();
        int result = scale(source);
        if (result >= 0) {
            encoder.encode(*scaled, bytes);
            result = av_new_packet(packet.get(), static_cast<int>(bytes.size()));
        }
        if (result < 0)
            return failWith(error(result));
        std::copy(bytes.begin(), bytes.end(), packet->data);
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->pts = packet->dts = source.pts;
        packet->duration = source.pkt_duration;
        return packet;
    }

private:
    int scale(const AVFrame& source) {
        // The exchange stores the new coding and compares the old one, so a scaler is made only
        // when the source's coding changes. When making it fails, later frames of that coding fail
        // too, without another attempt.
        if (const Coding coding = Coding::of(source); std::exchange(scalerFor, coding) != coding)
            scaler = makeScaler(coding, {settings.width, settings.height, proResPixels, settings.colorspace});
        if (!scaler)
            return AVERROR(EINVAL);
        if (const int result = prepareScaled(); result < 0)
            return result;
        return sws_scale(scaler.get(), source.data, source.linesize, 0, source.height, scaled->data, scaled->linesize);
    }

    int prepareScaled() {
        // One frame serves every picture: its buffer is allocated for the first and reused
        // afterwards.
        if (scaled->buf[0])
            return av_frame_make_writable(scaled.get());
        scaled->width = settings.width;
        scaled->height = settings.height;
        scaled->format = proResPixels;
        scaled->color_range = settings.color_range;
        scaled->colorspace = settings.colorspace;
        scaled->color_primaries = settings.color_primaries;
        scaled->color_trc = settings.color_trc;
        return av_frame_get_buffer(scaled.get(), 0);
    }

    // Refers to the pool's `settings_`, which is declared before the encoders and so destroyed
    // after them.
    const AVCodecContext& settings;
    ProResProxyEncoder encoder;
    std::vector<std::uint8_t> bytes;
    Scaler scaler;
    Coding scalerFor;
    Frame scaled = makeFrame();
};

ProResEncoders::ProResEncoders(Codec settings) : settings_(std::move(settings)) {}

MediaResult<std::unique_ptr<ProResEncoders>> ProResEncoders::open(int width, int height, const AVFrame& sample) {
    auto settings = settingsOf(width, height, sample);
    if (!settings)
        return failWith(settings.error());
    std::unique_ptr<ProResEncoders> pool(new ProResEncoders(std::move(*settings)));
    for (int i = 0; i < std::clamp(av_cpu_count(), 1, mostEncoders); ++i) {
        // Held by pointer, since the vector may move its elements as it grows while threads
        // already use their encoders.
        Encoder& encoder = *pool->encoders.emplace_back(std::make_unique<Encoder>(*pool->settings_));
        pool->threads.emplace_back(&ProResEncoders::serve, pool.get(), std::ref(encoder));
    }
    return pool;
}

ProResEncoders::~ProResEncoders() {
    {
        // Set under the lock, or a thread that has just found nothing to do could miss the
        // notification and sleep on, and join() would never return.
        const std::lock_guard lock(mutex);
        closing = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

const AVCodecContext& ProResEncoders::settings() const {
    return *settings_;
}

bool ProResEncoders::isFull() const {
    // Counts results not yet taken, finished or not: with 8 encoders it is full at 16.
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
    // Needs a result to be there: the front of an empty queue is undefined.
    auto packet = results.front().get();
    results.pop_front();
    return packet;
}

void ProResEncoders::serve(Encoder& encoder) {
    while (true) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return closing || !waiting.empty(); });
        // Tested before the queue, so closing drops the frames still waiting; one being encoded is
        // finished first.
        if (closing)
            return;
        Work work = std::move(waiting.front());
        waiting.pop_front();
        // Unlocked before encoding, so that the threads encode side by side and add() isn't held
        // up.
        lock.unlock();
        work(encoder);
    }
}

} // namespace qm::host::ffmpeg
