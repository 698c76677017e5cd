#include "QMHost/portable/media/FrameScaler.h"

#include "QMHost/portable/media/BandThreads.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <gmock/gmock.h>

#include <array>
#include <random>

namespace qm::host {
namespace {

constexpr int width = 640;
constexpr int height = 720;

/// Of limited range by the HD matrix.
ffmpeg::Frame frameOf(PixelSize size, AVPixelFormat format) {
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->width = size.width;
    frame->height = size.height;
    frame->format = format;
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    return frame;
}

ffmpeg::Frame proxyFrame(PixelSize size) {
    return frameOf(size, AV_PIX_FMT_YUV422P10);
}

/// A frame's samples are reached through its pointers, whether or not the frame itself may change.
std::uint16_t& sampleAt(const AVFrame& frame, int plane, int x, int y) {
    return reinterpret_cast<std::uint16_t*>(frame.data[plane] + std::ptrdiff_t{y} * frame.linesize[plane])[x];
}

/// A proxy's frame whose colour changes from row to row, so that a band given another band's rows shows.
ffmpeg::Frame rowsOfColour() {
    ffmpeg::Frame frame = proxyFrame({width, height});
    for (int y = 0; y < height; ++y)
        for (const int plane : {0, 1, 2}) {
            const int ramp = y * 876 / height;
            const int value = plane == 0 ? 64 + ramp : plane == 1 ? 64 + ramp : 960 - ramp;
            std::fill_n(&sampleAt(*frame, plane, 0, y), plane == 0 ? width : width / 2,
                        static_cast<std::uint16_t>(value));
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
    const ffmpeg::Scaler whole =
        ffmpeg::makeScaler(from, {from.width, from.height, AV_PIX_FMT_RGB32, from.matrix, true});
    // The library's vector code writes whole blocks of pixels, past a row's end.
    const int bytesPerRow = FFALIGN(from.width * 4, 64);
    std::vector<std::uint8_t> padded(std::size_t{1} * bytesPerRow * (from.height + 1));
    const std::array<std::uint8_t*, 4> to{padded.data()};
    const std::array<int, 4> strides{bytesPerRow};
    sws_scale(whole.get(), frame.data, frame.linesize, 0, from.height, to.data(), strides.data());
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < from.height; ++y) {
        const auto row = padded.begin() + std::ptrdiff_t{y} * bytesPerRow;
        pixels.insert(pixels.end(), row, row + std::ptrdiff_t{from.width} * 4);
    }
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

/// A movie's 8-bit frame is the library's alone, also after a proxy's.
TEST(FrameScalerTest, AMoviesFrameAfterAProxysIsTheLibrarys) {
    const PixelSize smaller{478, 538};
    FrameScaler scaler;
    ASSERT_TRUE(scaler.scale(*rowsOfColour(), smaller));
    const ffmpeg::Frame eightBits = frameOf({width, height}, AV_PIX_FMT_YUV420P);
    for (const int plane : {0, 1, 2})
        for (int y = 0; y < (plane == 0 ? height : height / 2); ++y)
            std::fill_n(eightBits->data[plane] + std::ptrdiff_t{y} * eightBits->linesize[plane],
                        plane == 0 ? width : width / 2, static_cast<std::uint8_t>(16 + y % 200));
    const std::optional<Picture> movie = scaler.scale(*eightBits, smaller);
    const std::optional<Picture> movieByLibrary = FrameScaler().scale(*eightBits, smaller);
    ASSERT_TRUE(movie && movieByLibrary);
    EXPECT_EQ(pixelsOf(*movie), pixelsOf(*movieByLibrary));
}

/// Blocks of 7 by 5 pixels that are dark and light by turns, with grain, in every plane: sharp edges both ways, on
/// even rows and odd, are where filters and their rounding differ most.
ffmpeg::Frame blocksWithGrain(PixelSize size) {
    ffmpeg::Frame frame = proxyFrame(size);
    std::mt19937 random(size.width);
    std::uniform_int_distribution<int> grain(-60, 60);
    for (const int plane : {0, 1, 2})
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < (plane == 0 ? size.width : size.width / 2); ++x)
                sampleAt(*frame, plane, x, y) = static_cast<std::uint16_t>(
                    std::clamp(((x / 7 + y / 5) % 2 == 0 ? 160 : 880) + grain(random), 0, 1023));
    return frame;
}

/// The picture as one band of it would be: the frame narrowed to 8-bit 4:2:0, each sample the mean of the two
/// rows' to the nearest level with halves up and at most 255, then scaled and coloured whole by the library.
std::vector<std::uint8_t> madeWhole(const AVFrame& frame, PixelSize size) {
    const ffmpeg::Frame narrowed = frameOf({frame.width, frame.height}, AV_PIX_FMT_YUV420P);
    const ffmpeg::Frame scaled = frameOf(size, AV_PIX_FMT_YUV420P);
    for (AVFrame* planes : {narrowed.get(), scaled.get()}) {
        planes->colorspace = frame.colorspace;
        planes->color_range = frame.color_range;
    }
    for (const int plane : {0, 1, 2}) {
        const int step = plane == 0 ? 1 : 2;
        for (int y = 0; y < frame.height / step; ++y)
            for (int x = 0; x < (plane == 0 ? frame.width : frame.width / 2); ++x) {
                const int sum = sampleAt(frame, plane, x, y * step) + sampleAt(frame, plane, x, y * step + step - 1);
                narrowed->data[plane][std::ptrdiff_t{y} * narrowed->linesize[plane] + x] =
                    static_cast<std::uint8_t>(std::min((sum + 4) / 8, 255));
            }
    }
    if (size == PixelSize{frame.width, frame.height})
        return colouredWhole(*narrowed);
    const ffmpeg::Scaler scaler =
        ffmpeg::makeScaler(ffmpeg::Coding::of(*narrowed), ffmpeg::Coding::of(*scaled), 1, SWS_AREA);
    if (sws_scale_frame(scaler.get(), scaled.get(), narrowed.get()) < 0)
        throw std::runtime_error("the library doesn't scale it");
    return colouredWhole(*scaled);
}

/// Every row, the first and the last of each band among them, is the whole picture's: with one thread or many, at the
/// proxy's own size, smaller, much smaller, larger, and from a frame large enough for the library to scale it with
/// threads of its own.
TEST(FrameScalerTest, BandsMeetWithoutASeamAtEverySize) {
    struct Case {
        PixelSize from;
        PixelSize to;
    };
    BandThreads threads(3);
    const FrameScaler::Jobs shared = [&](int count, const std::function<void(int)>& job) { threads.run(count, job); };
    for (const auto& [from, to] :
         {Case{{640, 720}, {640, 720}}, Case{{640, 720}, {478, 538}}, Case{{640, 720}, {106, 120}},
          Case{{640, 720}, {960, 1080}}, Case{{1920, 1080}, {1440, 810}}}) {
        const ffmpeg::Frame frame = blocksWithGrain(from);
        const std::vector<std::uint8_t> wanted = madeWhole(*frame, to);
        for (const FrameScaler::Jobs& jobs : {FrameScaler::Jobs(FrameScaler::oneAfterAnother), shared}) {
            const std::optional<Picture> picture = FrameScaler().scale(*frame, to, jobs);
            ASSERT_TRUE(picture);
            const std::vector<std::uint8_t> seen = pixelsOf(*picture);
            int wrongRows = 0;
            for (int y = 0; y < to.height; ++y)
                wrongRows += !std::equal(seen.begin() + std::ptrdiff_t{y} * to.width * 4,
                                         seen.begin() + std::ptrdiff_t{y + 1} * to.width * 4,
                                         wanted.begin() + std::ptrdiff_t{y} * to.width * 4);
            EXPECT_EQ(wrongRows, 0) << from.width << "x" << from.height << " to " << to.width << "x" << to.height;
        }
    }
}

/// Two 10-bit samples become the 8-bit level nearest to their mean, a half going up, and no more than 255: the
/// picture is the one of a frame whose samples lie on that level. Full-range, near grey, so that no colour is clipped.
TEST(FrameScalerTest, TenBitSamplesRoundToTheNearestLevel) {
    struct Case {
        int luma;
        int upperChroma;
        int lowerChroma;
        int lumaLevel;
        int chromaLevel;
    };
    for (const PixelSize size : {PixelSize{width, height}, PixelSize{478, 538}})
        for (const auto& [luma, upper, lower, lumaLevel, chromaLevel] :
             {Case{514, 514, 514, 129, 129}, Case{513, 514, 511, 128, 128}, Case{515, 515, 514, 129, 129},
              Case{2, 512, 513, 1, 128}, Case{1022, 1023, 1022, 255, 255}, Case{1023, 1018, 1021, 255, 255}}) {
            const auto uniform = [&](int lumaSample, int upperSample, int lowerSample) {
                ffmpeg::Frame frame = proxyFrame({width, height});
                frame->color_range = AVCOL_RANGE_JPEG;
                for (const int plane : {0, 1, 2})
                    for (int y = 0; y < height; ++y)
                        std::fill_n(&sampleAt(*frame, plane, 0, y), plane == 0 ? width : width / 2,
                                    static_cast<std::uint16_t>(plane == 0   ? lumaSample
                                                               : y % 2 == 0 ? upperSample
                                                                            : lowerSample));
                return frame;
            };
            const std::optional<Picture> seen = FrameScaler().scale(*uniform(luma, upper, lower), size);
            const std::optional<Picture> wanted =
                FrameScaler().scale(*uniform(lumaLevel * 4, chromaLevel * 4, chromaLevel * 4), size);
            ASSERT_TRUE(seen && wanted);
            EXPECT_EQ(pixelsOf(*seen), pixelsOf(*wanted)) << luma << ", " << upper << " and " << lower;
        }
}

/// While it lives, the library picks its code as on a processor with only these features.
class FeaturesOfTheProcessor {
public:
    /// Without any, the library says so for every conversion.
    explicit FeaturesOfTheProcessor(int features) : logLevel(av_log_get_level()) {
        av_force_cpu_flags(features);
        av_log_set_level(AV_LOG_ERROR);
    }
    ~FeaturesOfTheProcessor() {
        av_force_cpu_flags(-1);
        av_log_set_level(logLevel);
    }
    FeaturesOfTheProcessor(const FeaturesOfTheProcessor&) = delete;
    FeaturesOfTheProcessor& operator=(const FeaturesOfTheProcessor&) = delete;

private:
    int logLevel;
};

/// No road of ours depends on the processor, so that a picture is the same on one that has wider vectors and on one
/// that has none. The library picks its own vector code by the processor, which rounds its sums a little otherwise
/// than its plain code: by up to 6 levels of a colour here, where a filter of another shape differs by dozens at
/// these edges.
TEST(FrameScalerTest, ThePictureIsTheSameWhicheverVectorsTheProcessorHas) {
    const int all = av_get_cpu_flags();
    std::vector<int> features{0};
#if defined(__x86_64__)
    constexpr int sse2 = AV_CPU_FLAG_MMX | AV_CPU_FLAG_MMXEXT | AV_CPU_FLAG_SSE | AV_CPU_FLAG_SSE2;
    constexpr int ssse3 = sse2 | AV_CPU_FLAG_SSE3 | AV_CPU_FLAG_SSSE3;
    constexpr int avx2 = ssse3 | AV_CPU_FLAG_SSE4 | AV_CPU_FLAG_SSE42 | AV_CPU_FLAG_AVX | AV_CPU_FLAG_AVX2 |
                         AV_CPU_FLAG_FMA3 | AV_CPU_FLAG_BMI1 | AV_CPU_FLAG_BMI2;
    for (const int some : {sse2, ssse3, avx2})
        features.push_back(all & some);
#endif
    features.push_back(all);
    const ffmpeg::Frame frame = blocksWithGrain({1280, 720});
    for (const PixelSize size :
         {PixelSize{1280, 720}, PixelSize{954, 538}, PixelSize{200, 112}, PixelSize{1600, 900}}) {
        std::optional<Picture> plain;
        {
            const FeaturesOfTheProcessor none(0);
            plain = FrameScaler().scale(*frame, size);
        }
        ASSERT_TRUE(plain);
        const std::vector<std::uint8_t> wanted = pixelsOf(*plain);
        for (const int some : features) {
            std::optional<Picture> picture;
            {
                const FeaturesOfTheProcessor these(some);
                picture = FrameScaler().scale(*frame, size);
            }
            ASSERT_TRUE(picture);
            const std::vector<std::uint8_t> seen = pixelsOf(*picture);
            int worst = 0;
            for (std::size_t at = 0; at < seen.size(); ++at)
                worst = std::max(worst, std::abs(seen[at] - wanted[at]));
            EXPECT_LE(worst, 8) << size.width << "x" << size.height << " with features " << std::hex << some;
        }
    }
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
