#include "QMHost/portable/media/ProResProxyEncoder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <random>

namespace qm::host::ffmpeg {
namespace {

using Samples = std::function<int(int plane, int x, int y)>;

Frame pictureOf(int width, int height, const Samples& samples) {
    Frame frame = makeFrame();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV422P10;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < (plane == 0 ? width : (width + 1) / 2); ++x)
                reinterpret_cast<std::uint16_t*>(frame->data[plane] + std::ptrdiff_t{y} * frame->linesize[plane])[x] =
                    static_cast<std::uint16_t>(std::clamp(samples(plane, x, y), 0, 1023));
    return frame;
}

int sampleOf(const AVFrame& frame, int plane, int x, int y) {
    return reinterpret_cast<const std::uint16_t*>(frame.data[plane] + std::ptrdiff_t{y} * frame.linesize[plane])[x];
}

/// What the libraries' own ProRes decoder makes of a frame.
Frame decoded(const std::vector<std::uint8_t>& bytes) {
    const AVCodec* kind = avcodec_find_decoder(AV_CODEC_ID_PRORES);
    Codec decoder(avcodec_alloc_context3(kind));
    decoder->thread_count = 1;
    decoder->codec_tag = MKTAG('a', 'p', 'c', 'o');
    if (avcodec_open2(decoder.get(), kind, nullptr) < 0)
        throw std::runtime_error("no ProRes decoder");
    Packet packet = makePacket();
    if (av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0)
        throw std::bad_alloc();
    std::copy(bytes.begin(), bytes.end(), packet->data);
    packet->flags |= AV_PKT_FLAG_KEY;
    Frame frame = makeFrame();
    if (avcodec_send_packet(decoder.get(), packet.get()) < 0 || avcodec_receive_frame(decoder.get(), frame.get()) < 0)
        return nullptr;
    return frame;
}

struct Difference {
    double psnr[3]{};
    int largest = 0;
};

Difference differenceOf(const AVFrame& source, const AVFrame& decoded) {
    Difference difference;
    for (int plane = 0; plane < 3; ++plane) {
        double squares = 0;
        const int width = plane == 0 ? source.width : (source.width + 1) / 2;
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < width; ++x) {
                const int off = sampleOf(source, plane, x, y) - sampleOf(decoded, plane, x, y);
                squares += off * off;
                difference.largest = std::max(difference.largest, std::abs(off));
            }
        const double mean = squares / (static_cast<double>(width) * source.height);
        difference.psnr[plane] = mean == 0 ? 99 : 10 * std::log10(1023.0 * 1023.0 / mean);
    }
    return difference;
}

/// What the libraries' own encoder of the Proxy kind makes of it, with every frame's bytes its own.
std::vector<std::uint8_t> libraryEncoded(const AVFrame& picture) {
    const AVCodec* kind = avcodec_find_encoder_by_name("prores_aw");
    Codec encoder(avcodec_alloc_context3(kind));
    encoder->width = picture.width;
    encoder->height = picture.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV422P10;
    encoder->profile = FF_PROFILE_PRORES_PROXY;
    encoder->time_base = {1, 25};
    encoder->thread_count = 1;
    if (avcodec_open2(encoder.get(), kind, nullptr) < 0)
        throw std::runtime_error("no ProRes encoder");
    Packet packet = makePacket();
    if (avcodec_send_frame(encoder.get(), &picture) < 0 || avcodec_receive_packet(encoder.get(), packet.get()) < 0)
        throw std::runtime_error("the ProRes encoder failed");
    return {packet->data, packet->data + packet->size};
}

std::vector<std::uint8_t> encoded(const AVFrame& picture, ProResProxyEncoder::Colours colours = {}) {
    ProResProxyEncoder encoder(picture.width, picture.height, colours);
    std::vector<std::uint8_t> bytes;
    encoder.encode(picture, bytes);
    return bytes;
}

TEST(ProResProxyEncoder, TheLibrariesDecoderGivesBackThePictureAtEverySizeOfSliceAndEdge) {
    // Smooth shapes with edges, as a film's frame has, of sizes whose rows end in slices of 8, 4, 2 and 1 macroblocks
    // and whose last ones stand over the picture's edge.
    const Samples film = [](int plane, int x, int y) {
        const double wave = std::sin(x * 0.05) * std::cos(y * 0.07);
        const bool inDisc = (x * (plane ? 2 : 1) - 100) * (x * (plane ? 2 : 1) - 100) + (y - 60) * (y - 60) < 1600;
        return plane == 0 ? 480 + static_cast<int>(300 * wave) + (inDisc ? 150 : 0)
                          : 512 + static_cast<int>((plane == 1 ? 200 : -150) * wave) + (inDisc ? 100 : 0);
    };
    for (const auto& [width, height] : {std::pair{1280, 720}, {1708, 720}, {232, 98}, {16, 16}, {30, 8}}) {
        SCOPED_TRACE(std::to_string(width) + "×" + std::to_string(height));
        const Frame picture = pictureOf(width, height, film);
        const Frame back = decoded(encoded(*picture));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, width);
        EXPECT_EQ(back->height, height);
        EXPECT_EQ(back->format, AV_PIX_FMT_YUV422P10);
        const Difference ours = differenceOf(*picture, *back);
        const Frame library = decoded(libraryEncoded(*picture));
        ASSERT_TRUE(library);
        const Difference theirs = differenceOf(*picture, *library);
        for (const int plane : {0, 1, 2})
            EXPECT_GT(ours.psnr[plane], theirs.psnr[plane] - 1) << "plane " << plane;
        EXPECT_LT(ours.largest, theirs.largest + 20);
    }
}

TEST(ProResProxyEncoder, EvenColoursComeBackAsTheyWere) {
    // The decoder keeps to 4 to 1019, as the samples outside are kept for the timing of serial links.
    for (const auto& [luma, blue, red] :
         {std::tuple{64, 512, 512}, {940, 512, 512}, {4, 4, 1019}, {1019, 1019, 4}, {513, 300, 700}}) {
        SCOPED_TRACE(std::to_string(luma) + " " + std::to_string(blue) + " " + std::to_string(red));
        const Frame picture = pictureOf(64, 32, [luma = luma, blue = blue, red = red](int plane, int, int) {
            return plane == 0 ? luma : plane == 1 ? blue : red;
        });
        const Frame back = decoded(encoded(*picture));
        ASSERT_TRUE(back);
        EXPECT_LE(differenceOf(*picture, *back).largest, 1);
    }
}

TEST(ProResProxyEncoder, GrainKeepsToTheProxysRateAndEdgesToWhatAReaderTakes) {
    std::mt19937 random(7);
    std::normal_distribution grain(0.0, 60.0);
    const Frame noisy = pictureOf(1280, 720, [&](int plane, int x, int y) {
        return (plane == 0 ? 400 + x / 4 : 512 - y / 4) + static_cast<int>(grain(random));
    });
    const std::vector<std::uint8_t> bytes = encoded(*noisy);
    const std::size_t macroblocks = 80 * 45;
    EXPECT_LT(bytes.size(), macroblocks * ProResProxyEncoder::bytesPerMacroblock * 3 / 2);
    const Frame grainy = decoded(bytes);
    ASSERT_TRUE(grainy);
    // The library's encoder gives it three times the bytes for a little more.
    const Frame library = decoded(libraryEncoded(*noisy));
    ASSERT_TRUE(library);
    EXPECT_GT(differenceOf(*noisy, *grainy).psnr[0], differenceOf(*noisy, *library).psnr[0] - 2);

    // Black lowers the quantiser to 1, and there a white block after black ones makes a step of level whose
    // codeword is longer than some readers take in at once: that slice is coded again more coarsely.
    const Frame star = pictureOf(256, 96, [](int plane, int x, int y) {
        return plane == 0 && y >= 80 && x >= 24 && x < 32 ? 1019 : plane == 0 ? 4 : 512;
    });
    const Frame back = decoded(encoded(*star));
    ASSERT_TRUE(back);
    EXPECT_GT(differenceOf(*star, *back).psnr[0], 40);
}

TEST(ProResProxyEncoder, ThePictureSaysHowItsColoursAreCoded) {
    const Frame picture = pictureOf(32, 16, [](int, int, int) { return 512; });
    for (const auto& [colours, primaries, transfer, matrix] :
         {std::tuple{ProResProxyEncoder::Colours{AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709}, AVCOL_PRI_BT709,
                     AVCOL_TRC_BT709, AVCOL_SPC_BT709},
          {{AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE2084, AVCOL_SPC_SMPTE170M},
           AVCOL_PRI_SMPTE170M,
           AVCOL_TRC_SMPTE2084,
           AVCOL_SPC_SMPTE170M},
          // What the format has no code for is written as not given.
          {{AVCOL_PRI_FILM, AVCOL_TRC_GAMMA22, AVCOL_SPC_FCC},
           AVCOL_PRI_UNSPECIFIED,
           AVCOL_TRC_UNSPECIFIED,
           AVCOL_SPC_UNSPECIFIED}}) {
        const Frame back = decoded(encoded(*picture, colours));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->color_primaries, primaries);
        EXPECT_EQ(back->color_trc, transfer);
        EXPECT_EQ(back->colorspace, matrix);
    }
}

} // namespace
} // namespace qm::host::ffmpeg
