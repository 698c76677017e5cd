#include "QMHost/portable/media/AreaReducer.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <gmock/gmock.h>

#include <cmath>
#include <random>

namespace qm::host {
namespace {

struct Sizes {
    int fromWidth;
    int fromHeight;
    int toWidth;
    int toHeight;
};

bool canReduce() {
    return (av_get_cpu_flags() & AV_CPU_FLAG_AVX512) != 0;
}

ffmpeg::Frame frameOf(int width, int height, AVPixelFormat format) {
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    return frame;
}

/// A frame's samples are reached through its pointers, whether or not the frame itself may change.
std::uint16_t& sampleAt(const AVFrame& frame, int plane, int x, int y) {
    return reinterpret_cast<std::uint16_t*>(frame.data[plane] + std::ptrdiff_t{y} * frame.linesize[plane])[x];
}

/// Grain over ramps, up to the top of the 10-bit range, as a grainy proxy's frame has.
ffmpeg::Frame grainyFrame(int width, int height) {
    ffmpeg::Frame frame = frameOf(width, height, AV_PIX_FMT_YUV422P10);
    std::mt19937 random(width * 31 + height);
    std::uniform_int_distribution<int> grain(-120, 120);
    for (const int plane : {0, 1, 2})
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < (plane == 0 ? width : width / 2); ++x)
                sampleAt(*frame, plane, x, y) = static_cast<std::uint16_t>(
                    std::clamp((x * 7 + y * 3 + plane * 300) % 1024 + grain(random), 0, 1023));
    return frame;
}

/// What one of the plane's inputs covers of an output, along one side.
double overlap(int input, int output, int from, int to) {
    const double scale = double(from) / to;
    return std::max(0.0, std::min(input + 1.0, (output + 1) * scale) - std::max(double(input), output * scale));
}

/// The exact mean of the area that the output pixel covers, in 8-bit levels.
double areaMean(const AVFrame& frame, int plane, const Sizes& sizes, int x, int y) {
    const int fromWidth = plane == 0 ? sizes.fromWidth : sizes.fromWidth / 2;
    const int toWidth = plane == 0 ? sizes.toWidth : sizes.toWidth / 2;
    const int toHeight = plane == 0 ? sizes.toHeight : sizes.toHeight / 2;
    const auto firstOf = [](int output, int from, int to) { return int(std::floor(output * double(from) / to)); };
    double sum = 0;
    double area = 0;
    for (int row = firstOf(y, sizes.fromHeight, toHeight); row < sizes.fromHeight; ++row) {
        const double down = overlap(row, y, sizes.fromHeight, toHeight);
        if (down == 0)
            break;
        for (int column = firstOf(x, fromWidth, toWidth); column < fromWidth; ++column) {
            const double share = down * overlap(column, x, fromWidth, toWidth);
            if (share == 0)
                break;
            sum += share * sampleAt(frame, plane, column, row);
            area += share;
        }
    }
    // The top quarter of a level above 255 has no 8-bit level of its own.
    return std::min(sum / area / 4, 255.0);
}

TEST(AreaReducerTest, EachPixelIsTheMeanOfTheAreaItCovers) {
    if (!canReduce())
        GTEST_SKIP() << "this processor has no 512-bit vectors";
    // A proxy into the video window, widths that fill no whole vector, halving, a 1080-line proxy, and small windows.
    for (const Sizes& sizes : {Sizes{1280, 720, 954, 538}, Sizes{1000, 562, 714, 402}, Sizes{640, 360, 320, 180},
                               Sizes{1920, 1080, 1006, 566}, Sizes{1280, 720, 562, 316}, Sizes{1280, 720, 200, 112}}) {
        const ffmpeg::Frame frame = grainyFrame(sizes.fromWidth, sizes.fromHeight);
        ffmpeg::Frame reduced = frameOf(sizes.toWidth, sizes.toHeight, AV_PIX_FMT_YUV420P);
        AreaReducer reducer;
        ASSERT_TRUE(reducer.prepare(sizes.fromWidth, sizes.fromHeight, sizes.toWidth, sizes.toHeight));
        // In two bands, which must meet without a seam.
        const int middle = sizes.toHeight / 4 * 2;
        reducer.reduce(*frame, *reduced, 0, middle);
        reducer.reduce(*frame, *reduced, middle, sizes.toHeight);

        double worst = 0;
        double bias = 0;
        int count = 0;
        for (const int plane : {0, 1, 2})
            for (int y = 0; y < (plane == 0 ? sizes.toHeight : sizes.toHeight / 2); y += 7)
                for (int x = 0; x < (plane == 0 ? sizes.toWidth : sizes.toWidth / 2); ++x) {
                    const double mean = areaMean(*frame, plane, sizes, x, y);
                    const double error = reduced->data[plane][std::ptrdiff_t{y} * reduced->linesize[plane] + x] - mean;
                    worst = std::max(worst, std::abs(error));
                    // A mean halfway between two levels goes up, as rounding does.
                    if (std::abs(mean - std::floor(mean) - 0.5) > 1e-6) {
                        bias += error;
                        ++count;
                    }
                }
        EXPECT_LE(worst, 0.52) << sizes.fromWidth << "x" << sizes.fromHeight << " to " << sizes.toWidth;
        EXPECT_LE(std::abs(bias / count), 0.005) << sizes.fromWidth << "x" << sizes.fromHeight;
    }
}

TEST(AreaReducerTest, LeavesToOthersWhatItCantMake) {
    if (!canReduce())
        GTEST_SKIP() << "this processor has no 512-bit vectors";
    // Larger, as large, larger one way, so much smaller that an output takes in too many inputs, and an odd size.
    for (const Sizes& sizes : {Sizes{640, 360, 1280, 720}, Sizes{1280, 720, 1280, 720}, Sizes{1280, 720, 1440, 538},
                               Sizes{1280, 720, 96, 54}, Sizes{1280, 720, 953, 538}}) {
        AreaReducer reducer;
        EXPECT_FALSE(reducer.prepare(sizes.fromWidth, sizes.fromHeight, sizes.toWidth, sizes.toHeight))
            << sizes.toWidth << "x" << sizes.toHeight;
        EXPECT_FALSE(reducer.isPrepared());
    }
}

} // namespace
} // namespace qm::host
