#include "QMHost/portable/media/FrameScaler.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace qm::host {
namespace {

constexpr int bytesPerPixel = 4;
/// The vector code writes whole blocks of pixels.
constexpr int rowAlignment = 64;

} // namespace

int FrameScaler::Conversion::bytesPerRow() const {
    return FFALIGN(to.width * bytesPerPixel, rowAlignment);
}

std::optional<Picture> FrameScaler::scale(const AVFrame& frame, PixelSize size) {
    if (size.isEmpty())
        return std::nullopt;
    // An odd width would take the scaler off its fast path; the spare column is simply not shown.
    const Conversion wanted{.from = {frame.width, frame.height},
                            .format = frame.format,
                            .matrix = ffmpeg::matrixOf(frame),
                            .fullRange = ffmpeg::isFullRange(frame),
                            .to = {FFALIGN(size.width, 2), size.height}};
    if (wanted != conversion)
        prepare(wanted);
    if (!scaler || !buffers)
        return std::nullopt;

    const std::shared_ptr<AVFrame> scaled = ffmpeg::makeFrame();
    scaled->buf[0] = av_buffer_pool_get(buffers.get());
    if (!scaled->buf[0])
        return std::nullopt;
    scaled->data[0] = scaled->buf[0]->data;
    scaled->linesize[0] = conversion.bytesPerRow();
    scaled->width = conversion.to.width;
    scaled->height = conversion.to.height;
    scaled->format = AV_PIX_FMT_RGB32;
    if (sws_scale_frame(scaler.get(), scaled.get(), &frame) < 0)
        return std::nullopt;
    return Picture{size, scaled->linesize[0], {scaled, scaled->data[0]}};
}

void FrameScaler::prepare(const Conversion& wanted) {
    conversion = wanted;
    buffers.reset(
        av_buffer_pool_init(static_cast<std::size_t>(wanted.bytesPerRow()) * (wanted.to.height + 1), nullptr));
    scaler.reset(sws_alloc_context());
    if (!scaler)
        return;

    const bool large = ffmpeg::needsThreadsToPlay(wanted.from.width, wanted.from.height) ||
                       ffmpeg::needsThreadsToPlay(wanted.to.width, wanted.to.height);
    const std::pair<const char*, int> options[]{{"srcw", wanted.from.width},
                                                {"srch", wanted.from.height},
                                                {"src_format", wanted.format},
                                                {"src_range", wanted.fullRange},
                                                {"dstw", wanted.to.width},
                                                {"dsth", wanted.to.height},
                                                {"dst_format", AV_PIX_FMT_RGB32},
                                                {"sws_flags", SWS_BILINEAR},
                                                {"threads", large ? ffmpeg::lowLatencyThreads() : 1}};
    for (const auto& [name, value] : options)
        av_opt_set_int(scaler.get(), name, value, 0);
    if (sws_init_context(scaler.get(), nullptr, nullptr) < 0)
        return scaler.reset();

    constexpr int unity = 1 << 16;
    const int* matrix = sws_getCoefficients(wanted.matrix);
    sws_setColorspaceDetails(scaler.get(), matrix, wanted.fullRange, matrix, 1, 0, unity, unity);
}

} // namespace qm::host
