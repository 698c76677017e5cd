#include "QMHost/portable/media/FrameScaler.h"

#include "QMHost/portable/media/BandThreads.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <gmock/gmock.h>

#include <array>

namespace qm::host {
namespace {

constexpr int width = 640;
constexpr int height = 720;

/// A proxy's frame whose colour changes from row to row, so that a band given another band's rows shows.
ffmpeg::Frame rowsOfColour() {
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV422P10;
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    for (int y = 0; y < height; ++y)
        for (const int plane : {0, 1, 2}) {
            auto* row =
                reinterpret_cast<std::uint16_t*>(frame->data[plane] + std::ptrdiff_t{y} * frame->linesize[plane]);
            const int ramp = y * 876 / height;
            const int value = plane == 0 ? 64 + ramp : plane == 1 ? 64 + ramp : 960 - ramp;
            std::fill_n(row, plane == 0 ? width : width / 2, static_cast<std::uint16_t>(value));
        }
    return frame;
}

std::vector<std::uint8_t> pixelsOf(const Picture& picture) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < picture.size.height; ++y) {
        const std::uint8_t* row = picture.pixels.get() + std::ptrdiff_t{y} * picture.bytesPerRow;
        pixels.insert(pixels.end(), row, row + std::ptrdiff_t{picture.size.width} * 4);
    }
    return pixels;
}

/// The same frame coloured whole by the library, row for row.
std::vector<std::uint8_t> colouredWhole(const AVFrame& frame) {
    const ffmpeg::Coding from = ffmpeg::Coding::of(frame);
    const ffmpeg::Scaler whole = ffmpeg::makeScaler(from, {width, height, AV_PIX_FMT_RGB32, from.matrix, true});
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    const std::array<std::uint8_t*, 4> to{pixels.data()};
    const std::array<int, 4> strides{width * 4};
    sws_scale(whole.get(), frame.data, frame.linesize, 0, height, to.data(), strides.data());
    return pixels;
}

TEST(FrameScalerTest, BandsMeetWithoutASeamOnOneThreadOrMany) {
    const ffmpeg::Frame frame = rowsOfColour();
    const std::vector<std::uint8_t> wanted = colouredWhole(*frame);
    FrameScaler alone;
    FrameScaler shared;
    const std::optional<Picture> one = alone.scale(*frame, {width, height});
    BandThreads threads(3);
    const std::optional<Picture> many = shared.scale(
        *frame, {width, height}, [&](int count, const std::function<void(int)>& job) { threads.run(count, job); });
    ASSERT_TRUE(one && many);
    const std::vector<std::uint8_t> seen = pixelsOf(*one);
    EXPECT_EQ(pixelsOf(*many), seen);

    // Only the halving of the colour's rows may differ.
    int worst = 0;
    for (std::size_t index = 0; index < seen.size(); ++index)
        worst = std::max(worst, std::abs(seen[index] - wanted[index]));
    EXPECT_LE(worst, 6);
}

/// Where the processor has the vectors for it, a proxy is made smaller in one pass of our own; the library's filter
/// makes it elsewhere, and makes a movie's 8-bit frames.
TEST(FrameScalerTest, ASmallerPictureIsTheLibrarysOnOneThreadOrMany) {
    const ffmpeg::Frame frame = rowsOfColour();
    const PixelSize smaller{478, 538};
    FrameScaler alone;
    FrameScaler shared;
    const std::optional<Picture> one = alone.scale(*frame, smaller);
    BandThreads threads(3);
    const std::optional<Picture> many =
        shared.scale(*frame, smaller, [&](int count, const std::function<void(int)>& job) { threads.run(count, job); });
    av_force_cpu_flags(av_get_cpu_flags() & ~AV_CPU_FLAG_AVX512);
    FrameScaler library;
    const std::optional<Picture> wanted = library.scale(*frame, smaller);
    av_force_cpu_flags(-1);
    ASSERT_TRUE(one && many && wanted);
    const std::vector<std::uint8_t> seen = pixelsOf(*one);
    EXPECT_EQ(pixelsOf(*many), seen);

    const std::vector<std::uint8_t> itsOwn = pixelsOf(*wanted);
    int worst = 0;
    for (std::size_t index = 0; index < seen.size(); ++index)
        worst = std::max(worst, std::abs(seen[index] - itsOwn[index]));
    // A level apart in each plane, where the two round a mean differently, which the colour matrix makes up to 4.
    EXPECT_LE(worst, 4);

    // Next a movie's 8-bit frame, which is the library's alone.
    ffmpeg::Frame eightBits = ffmpeg::makeFrame();
    eightBits->width = width;
    eightBits->height = height;
    eightBits->format = AV_PIX_FMT_YUV420P;
    ASSERT_GE(av_frame_get_buffer(eightBits.get(), 0), 0);
    for (const int plane : {0, 1, 2})
        for (int y = 0; y < (plane == 0 ? height : height / 2); ++y)
            std::fill_n(eightBits->data[plane] + std::ptrdiff_t{y} * eightBits->linesize[plane],
                        plane == 0 ? width : width / 2, static_cast<std::uint8_t>(16 + y % 200));
    const std::optional<Picture> movie = alone.scale(*eightBits, smaller);
    const std::optional<Picture> movieByLibrary = FrameScaler().scale(*eightBits, smaller);
    ASSERT_TRUE(movie && movieByLibrary);
    EXPECT_EQ(pixelsOf(*movie), pixelsOf(*movieByLibrary));
}

/// Full-range grey of one 10-bit level, at the frame's own size or made smaller.
TEST(FrameScalerTest, GreysKeepTheirLevelUpToWhite) {
    for (const auto& [level, grey] : {std::pair{0, 0}, {4, 1}, {512, 128}, {1019, 255}, {1023, 255}})
        for (const PixelSize size : {PixelSize{width, height}, PixelSize{width / 2, height / 2}}) {
            ffmpeg::Frame frame = rowsOfColour();
            frame->color_range = AVCOL_RANGE_JPEG;
            for (const int plane : {0, 1, 2})
                for (int y = 0; y < height; ++y)
                    std::fill_n(reinterpret_cast<std::uint16_t*>(frame->data[plane] + y * frame->linesize[plane]),
                                plane == 0 ? width : width / 2, static_cast<std::uint16_t>(plane == 0 ? level : 512));
            FrameScaler scaler;
            const std::optional<Picture> picture = scaler.scale(*frame, size);
            ASSERT_TRUE(picture);
            const std::vector<std::uint8_t> pixels = pixelsOf(*picture);
            int worst = 0;
            for (std::size_t at = 0; at < pixels.size(); ++at)
                if (at % 4 != 3)
                    worst = std::max(worst, std::abs(pixels[at] - grey));
            EXPECT_LE(worst, 1) << level << " at " << size.width << "x" << size.height;
        }
}

} // namespace
} // namespace qm::host
