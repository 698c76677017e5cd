#include "QMHost/portable/media/FrameScaler.h"

#include <algorithm>
#include <array>
#include <atomic>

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
            const auto mean = static_cast<std::uint16_t>(sum >> 3);
            // The mean is at most 256, which this takes to 255 in two steps where a comparison would take four.
            narrowed[start + offset] = static_cast<std::uint8_t>(mean - (mean >> 8));
        }
}

/// A proxy at its own size needs no scaling, and this takes a quarter of the time that the library's scaler would.
/// The rows are the picture's, from an even one to an even one.
void narrow(const AVFrame& proxy, AVFrame& planes, int top, int bottom) {
    for (const int plane : {0, 1, 2}) {
        const int step = plane == 0 ? 1 : 2;
        const auto row = [&](std::ptrdiff_t y) {
            return reinterpret_cast<const std::uint16_t*>(proxy.data[plane] + y * proxy.linesize[plane]);
        };
        for (std::ptrdiff_t y = top / step; y < bottom / step; ++y)
            narrowRows(row(y * step), row(y * step + step - 1), planes.data[plane] + y * planes.linesize[plane],
                       planes.width / step);
    }
}

/// As many as the threads that may share them, of an even height that is large enough to be worth a thread.
std::vector<int> bandTops(int height) {
    constexpr int leastHeight = 128;
    const int count = std::clamp(height / leastHeight, 1, ffmpeg::lowLatencyThreads());
    const int bandHeight = FFALIGN((height + count - 1) / count, 2);
    std::vector<int> tops;
    for (int top = 0; top < height; top += bandHeight)
        tops.push_back(top);
    return tops;
}

} // namespace

void FrameScaler::oneAfterAnother(int count, const std::function<void(int job)>& job) {
    for (int number = 0; number < count; ++number)
        job(number);
}

std::optional<Picture> FrameScaler::scale(const AVFrame& frame, PixelSize size, const Jobs& jobs) {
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
    const bool narrowing = needsOnlyNarrowing();
    if (bands.empty() || !buffers || !planes->buf[0])
        return std::nullopt;
    if (narrowsFirst()) {
        if (!narrowed->buf[0])
            return std::nullopt;
        jobs(static_cast<int>(narrowTops.size()), [&](int number) {
            const bool last = number + 1 == static_cast<int>(narrowTops.size());
            narrow(frame, *narrowed, narrowTops[number], last ? narrowed->height : narrowTops[number + 1]);
        });
    }
    if (!narrowing &&
        !(scaler && sws_scale_frame(scaler.get(), planes.get(), narrowsFirst() ? narrowed.get() : &frame) >= 0))
        return std::nullopt;
    PictureMemory::Block buffer = buffers->take();
    if (!buffer.pixels)
        return std::nullopt;

    // A band is narrowed and coloured by one job, so that the threads meet once a picture.
    std::atomic<bool> failed = false;
    jobs(static_cast<int>(bands.size()), [&](int number) {
        const Band& band = bands[number];
        if (narrowing)
            narrow(frame, *planes, band.top, band.top + band.height);
        if (!color(band, buffer.pixels.get()))
            failed = true;
    });
    if (failed)
        return std::nullopt;
    return Picture{size, bytesPerRow(), std::move(buffer.pixels), std::move(buffer.memory)};
}

bool FrameScaler::color(const Band& band, std::uint8_t* pixels) const {
    std::array<const std::uint8_t*, 4> rows{};
    for (const int plane : {0, 1, 2})
        rows[plane] = planes->data[plane] + (plane == 0 ? band.top : band.top / 2) * planes->linesize[plane];
    const std::array<std::uint8_t*, 4> to{pixels + std::ptrdiff_t{band.top} * bytesPerRow()};
    const std::array<int, 4> strides{bytesPerRow()};
    return sws_scale(band.colorer.get(), rows.data(), planes->linesize, 0, band.height, to.data(), strides.data()) >= 0;
}

bool FrameScaler::needsOnlyNarrowing() const {
    return from.pixels == AV_PIX_FMT_YUV422P10 && from.width == between.width && from.height == between.height;
}

/// A proxy at another size is narrowed at its own first: the library scales 8-bit planes in much less time than 10-bit.
bool FrameScaler::narrowsFirst() const {
    return from.pixels == AV_PIX_FMT_YUV422P10 && from.width % 2 == 0 && from.height % 2 == 0 && !needsOnlyNarrowing();
}

void FrameScaler::prepare() {
    const bool large = ffmpeg::needsThreadsToPlay(from.width, from.height) ||
                       ffmpeg::needsThreadsToPlay(between.width, between.height);
    const ffmpeg::Coding narrowedCoding{from.width, from.height, AV_PIX_FMT_YUV420P, from.matrix, from.fullRange};
    // Averaged over the area that each of its pixels covers, a smaller picture comes closer to what a sharp filter
    // makes than by the bilinear filter, and sooner; a larger one is bilinear either way.
    scaler = ffmpeg::makeScaler(narrowsFirst() ? narrowedCoding : from, between,
                                large ? ffmpeg::lowLatencyThreads() : 1, SWS_AREA);
    av_frame_unref(narrowed.get());
    narrowTops.clear();
    if (narrowsFirst()) {
        narrowed->width = from.width;
        narrowed->height = from.height;
        narrowed->format = narrowedCoding.pixels;
        av_frame_get_buffer(narrowed.get(), rowAlignment);
        narrowTops = bandTops(from.height);
    }
    av_frame_unref(planes.get());
    planes->width = between.width;
    planes->height = between.height;
    planes->format = between.pixels;
    av_frame_get_buffer(planes.get(), rowAlignment);
    bands.clear();
    const std::vector<int> tops = bandTops(between.height);
    for (std::size_t number = 0; number < tops.size(); ++number) {
        const int top = tops[number];
        const int height = (number + 1 < tops.size() ? tops[number + 1] : between.height) - top;
        ffmpeg::Coding band = between;
        band.height = height;
        ffmpeg::Scaler colorer = ffmpeg::makeScaler(band, {band.width, height, AV_PIX_FMT_RGB32, band.matrix, true});
        if (!colorer) {
            bands.clear();
            break;
        }
        bands.push_back({top, height, std::move(colorer)});
    }
    buffers.emplace(static_cast<std::size_t>(bytesPerRow()) * (between.height + 1));
}

int FrameScaler::bytesPerRow() const {
    return FFALIGN(between.width * bytesPerPixel, rowAlignment);
}

} // namespace qm::host
