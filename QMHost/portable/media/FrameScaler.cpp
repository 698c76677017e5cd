#include "QMHost/portable/media/FrameScaler.h"

#include <algorithm>
#include <array>

namespace qm::host {
namespace {

constexpr int bytesPerPixel = 4;
/// The vector code writes whole blocks of pixels.
constexpr int rowAlignment = 64;

/// The mean of two rows of 10-bit samples, in 8 bits. It works in whole blocks, for which frames' rows have room, and
/// which the compiler turns into vector code.
void narrowRows(const std::uint16_t* __restrict upper, const std::uint16_t* __restrict lower,
                std::uint8_t* __restrict narrowed, int width) {
    constexpr std::ptrdiff_t block = 16;
    for (std::ptrdiff_t start = 0; start < width; start += block)
        for (std::ptrdiff_t offset = 0; offset < block; ++offset) {
            const auto sum = static_cast<std::uint16_t>(upper[start + offset] + lower[start + offset] + 4);
            const auto mean = static_cast<std::int16_t>(sum >> 3);
            narrowed[start + offset] = static_cast<std::uint8_t>(std::min<std::int16_t>(mean, 255));
        }
}

/// A proxy at its own size needs no scaling, and this takes a quarter of the time that the library's scaler would.
void narrow(const AVFrame& proxy, AVFrame& planes) {
    for (const int plane : {0, 1, 2}) {
        const int step = plane == 0 ? 1 : 2;
        const auto row = [&](std::ptrdiff_t y) {
            return reinterpret_cast<const std::uint16_t*>(proxy.data[plane] + y * proxy.linesize[plane]);
        };
        for (std::ptrdiff_t y = 0; y < planes.height / step; ++y)
            narrowRows(row(y * step), row(y * step + step - 1), planes.data[plane] + y * planes.linesize[plane],
                       planes.width / step);
    }
}

} // namespace

std::optional<Picture> FrameScaler::scale(const AVFrame& frame, PixelSize size) {
    if (size.isEmpty())
        return std::nullopt;
    // An odd size would take the library off its fast path; the spare row or column is simply not shown.
    const ffmpeg::Coding source = ffmpeg::Coding::of(frame);
    const ffmpeg::Coding scaled{FFALIGN(size.width, 2), FFALIGN(size.height, 2), AV_PIX_FMT_YUV420P, source.matrix,
                                source.fullRange};
    if (source != from || scaled != between) {
        from = source;
        between = scaled;
        prepare();
    }
    if (!colorer || !buffers || !fillPlanes(frame))
        return std::nullopt;

    const std::shared_ptr<AVBufferRef> buffer(av_buffer_pool_get(buffers.get()),
                                              [](AVBufferRef* used) { av_buffer_unref(&used); });
    if (!buffer)
        return std::nullopt;
    const std::array<std::uint8_t*, 4> pixels{buffer->data};
    const std::array<int, 4> strides{bytesPerRow()};
    if (sws_scale(colorer.get(), planes->data, planes->linesize, 0, between.height, pixels.data(), strides.data()) < 0)
        return std::nullopt;
    return Picture{size, bytesPerRow(), {buffer, buffer->data}};
}

bool FrameScaler::fillPlanes(const AVFrame& frame) {
    if (!planes->buf[0])
        return false;
    if (!needsOnlyNarrowing())
        return scaler && sws_scale_frame(scaler.get(), planes.get(), &frame) >= 0;
    narrow(frame, *planes);
    return true;
}

bool FrameScaler::needsOnlyNarrowing() const {
    return from.pixels == AV_PIX_FMT_YUV422P10 && from.width == between.width && from.height == between.height;
}

void FrameScaler::prepare() {
    const bool large = ffmpeg::needsThreadsToPlay(from.width, from.height) ||
                       ffmpeg::needsThreadsToPlay(between.width, between.height);
    scaler = ffmpeg::makeScaler(from, between, large ? ffmpeg::lowLatencyThreads() : 1);
    av_frame_unref(planes.get());
    planes->width = between.width;
    planes->height = between.height;
    planes->format = between.pixels;
    av_frame_get_buffer(planes.get(), rowAlignment);
    colorer = ffmpeg::makeScaler(between, {between.width, between.height, AV_PIX_FMT_RGB32, between.matrix, true});
    buffers.reset(av_buffer_pool_init(static_cast<std::size_t>(bytesPerRow()) * (between.height + 1), nullptr));
}

int FrameScaler::bytesPerRow() const {
    return FFALIGN(between.width * bytesPerPixel, rowAlignment);
}

} // namespace qm::host
