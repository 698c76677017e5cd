#include "QMHost/portable/media/ProResProxyEncoder.h"

#include <gmock/gmock.h>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <set>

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
    // It passes a frame whose slices it couldn't read, and says so only here.
    EXPECT_EQ(frame->decode_error_flags, 0);
    return frame;
}

/// Reads a slice's codewords as a strict reader does, noting the longest.
class CodewordReader {
public:
    CodewordReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    /// Whether a set bit is left: what follows the last codeword are zeros up to the byte's end.
    bool anyLeft() const {
        for (std::size_t at = position; at < size * 8; ++at)
            if (bitAt(at))
                return true;
        return false;
    }

    bool overrun() const { return position > size * 8; }
    int longest() const { return longest_; }

    unsigned bit() { return position < size * 8 ? bitAt(position++) : (++position, 0U); }

    unsigned bits(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 1 | bit();
        return value;
    }

    /// A value of a codebook: a Rice code while the leading zeros are few, exp-Golomb past them.
    unsigned code(std::uint8_t book) {
        const int switchBits = book & 3;
        const int expOrder = (book >> 2) & 7;
        const int riceOrder = book >> 5;
        int zeros = 0;
        while (bit() == 0 && !overrun())
            ++zeros;
        if (zeros <= switchBits) {
            longest_ = std::max(longest_, zeros + 1 + riceOrder);
            return static_cast<unsigned>(zeros) << riceOrder | bits(riceOrder);
        }
        const int exponent = zeros - switchBits - 1 + expOrder;
        longest_ = std::max(longest_, zeros + exponent + 1);
        if (exponent >= 32)
            return 0;
        const unsigned coded = 1U << exponent | bits(exponent);
        return coded - (1U << expOrder) + (static_cast<unsigned>(switchBits + 1) << riceOrder);
    }

private:
    unsigned bitAt(std::size_t at) const { return data[at / 8] >> (7 - at % 8) & 1U; }

    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    int longest_ = 0;
};

struct SliceFacts {
    int macroblocks = 0;
    std::size_t size = 0;
    int quantiser = 0;
    int longestCodeword = 0;
};

/// A frame as its own bytes give it, each field where the format puts it.
struct FrameFacts {
    std::uint32_t frameSize = 0;
    std::string kind;
    int headerSize = 0;
    int version = 0;
    int width = 0;
    int height = 0;
    std::uint32_t pictureSize = 0;
    int sliceCount = 0;
    std::vector<SliceFacts> slices;
};

/// Reads a plane of a slice of `blocks` blocks, failing the test where it goes wrong; the longest codeword is noted.
void readPlane(CodewordReader& reader, int blocks) {
    constexpr std::array<std::uint8_t, 7> dcBooks{0x04, 0x28, 0x28, 0x4D, 0x4D, 0x70, 0x70};
    constexpr std::array<std::uint8_t, 16> runBooks{0x06, 0x06, 0x05, 0x05, 0x04, 0x29, 0x29, 0x29,
                                                    0x29, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x4C};
    constexpr std::array<std::uint8_t, 10> levelBooks{0x04, 0x0A, 0x05, 0x06, 0x04, 0x28, 0x28, 0x28, 0x28, 0x4C};
    reader.code(0xB8);
    for (unsigned block = 1, previous = 5; block < static_cast<unsigned>(blocks); ++block)
        previous = reader.code(dcBooks[std::min(previous, 6U)]);
    int places = 0;
    for (unsigned run = 4, level = 2; reader.anyLeft() && !reader.overrun();) {
        run = reader.code(runBooks[std::min(run, 15U)]);
        level = reader.code(levelBooks[std::min(level, 9U)]) + 1;
        reader.bit();
        places += static_cast<int>(run) + 1;
    }
    EXPECT_FALSE(reader.overrun());
    EXPECT_LE(places, 63 * blocks);
}

FrameFacts factsOf(const std::vector<std::uint8_t>& bytes) {
    FrameFacts facts;
    const std::uint8_t* at = bytes.data();
    facts.frameSize = AV_RB32(at);
    facts.kind.assign(reinterpret_cast<const char*>(at + 4), 4);
    const std::uint8_t* header = at + 8;
    facts.headerSize = AV_RB16(header);
    facts.version = AV_RB16(header + 2);
    facts.width = AV_RB16(header + 8);
    facts.height = AV_RB16(header + 10);
    const std::uint8_t* picture = header + facts.headerSize;
    facts.pictureSize = AV_RB32(picture + 1);
    facts.sliceCount = AV_RB16(picture + 5);
    const int largestSlice = 1 << (picture[7] >> 4);
    const std::uint8_t* slice = picture + (picture[0] >> 3) + 2 * facts.sliceCount;
    const int across = (facts.width + 15) / 16;
    for (int i = 0, x = 0, size = largestSlice; i < facts.sliceCount; ++i, x = (x + size) % across) {
        if (x == 0)
            size = largestSlice;
        while (x + size > across)
            size /= 2;
        const std::size_t sliceSize = AV_RB16(picture + (picture[0] >> 3) + 2 * i);
        if (slice + sliceSize > bytes.data() + bytes.size()) {
            ADD_FAILURE() << "slice " << i << " runs past the frame";
            break;
        }
        const std::size_t sliceHeader = slice[0] >> 3;
        const std::size_t luma = AV_RB16(slice + 2);
        const std::size_t blue = AV_RB16(slice + 4);
        if (sliceHeader + luma + blue > sliceSize) {
            ADD_FAILURE() << "slice " << i << " has planes longer than itself";
            break;
        }
        const std::size_t red = sliceSize - sliceHeader - luma - blue;
        const std::uint8_t* data = slice + sliceHeader;
        int longest = 0;
        for (const auto& [from, count, blocks] :
             {std::tuple{data, luma, size * 4}, {data + luma, blue, size * 2}, {data + luma + blue, red, size * 2}}) {
            CodewordReader reader(from, count);
            readPlane(reader, blocks);
            longest = std::max(longest, reader.longest());
        }
        facts.slices.push_back({size, sliceSize, slice[1], longest});
        slice += sliceSize;
    }
    EXPECT_EQ(slice, bytes.data() + bytes.size());
    return facts;
}

/// Holds a frame's own bytes to the format: its sizes, its version, its slices and each slice's codewords.
void expectWellFormed(const std::vector<std::uint8_t>& bytes, int width, int height) {
    const FrameFacts facts = factsOf(bytes);
    EXPECT_EQ(facts.frameSize, bytes.size());
    EXPECT_EQ(facts.kind, "icpf");
    EXPECT_EQ(facts.headerSize, 148);
    EXPECT_EQ(facts.version, 0);
    EXPECT_EQ(facts.width, width);
    EXPECT_EQ(facts.height, height);
    EXPECT_EQ(facts.pictureSize, bytes.size() - 8 - facts.headerSize);
    const int across = (width + 15) / 16;
    EXPECT_EQ(facts.sliceCount, (across / 8 + std::popcount(static_cast<unsigned>(across % 8))) * ((height + 15) / 16));
    for (const SliceFacts& slice : facts.slices) {
        EXPECT_THAT(slice.quantiser, ::testing::AllOf(::testing::Ge(1), ::testing::Le(224)));
        // The longest that a reader of the kind has to take in at once.
        EXPECT_LE(slice.longestCodeword, 25);
    }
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
    expectWellFormed(bytes, picture.width, picture.height);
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

TEST(ProResProxyEncoder, EveryFrequencyComesBackInItsPlace) {
    // Each block holds one of the 64 patterns of the transform, the luma's all of them and each chroma's half.
    const auto pattern = [](int place, int x, int y) {
        const int across = place % 8;
        const int down = place / 8;
        return 512 + static_cast<int>(std::lround(300 * std::cos((2 * (x % 8) + 1) * across * std::numbers::pi / 16) *
                                                  std::cos((2 * (y % 8) + 1) * down * std::numbers::pi / 16)));
    };
    const auto placeOf = [](int plane, int x, int y) {
        return plane == 0 ? y / 8 * 16 + x / 8 : (plane - 1) * 32 + y / 8 * 8 + x / 8;
    };
    const Frame picture =
        pictureOf(128, 32, [&](int plane, int x, int y) { return pattern(placeOf(plane, x, y), x, y); });
    const Frame back = decoded(encoded(*picture));
    ASSERT_TRUE(back);
    std::array<int, 64> largest{};
    for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < (plane == 0 ? 128 : 64); ++x) {
                int& off = largest[static_cast<std::size_t>(placeOf(plane, x, y))];
                off = std::max(off, std::abs(sampleOf(*picture, plane, x, y) - sampleOf(*back, plane, x, y)));
            }
    EXPECT_THAT(largest, ::testing::Each(::testing::Lt(40)));
}

TEST(ProResProxyEncoder, TheHeaderHoldsTheKindsTables) {
    // A reader takes whatever tables the header holds, so only their bytes show a wrong one.
    const auto tablesOf = [](const std::vector<std::uint8_t>& frame) {
        EXPECT_EQ(frame[8 + 19], 3) << "both tables follow";
        return std::vector<std::uint8_t>(frame.begin() + 8 + 20, frame.begin() + 8 + 148);
    };
    const Frame picture = pictureOf(64, 32, [](int plane, int x, int) { return plane == 0 ? 100 + x * 8 : 512; });
    EXPECT_EQ(tablesOf(encoded(*picture)), tablesOf(libraryEncoded(*picture)));
}

/// The step that a slice's quantiser stands for.
int stepOf(int quantiser) {
    return quantiser <= 128 ? quantiser : (quantiser - 96) * 4;
}

TEST(ProResProxyEncoder, FlatColoursComeBackWithinHalfTheirSlicesStep) {
    // In each slice the first four macroblocks are grain, which sets the slice's quantiser, from fine in the first
    // rows to the coarsest in the last, and the other four are of one colour, a different one in every slice.
    constexpr int width = 1024;
    constexpr int rows = 48;
    std::mt19937 random(11);
    std::vector<int> colours(std::size_t{width / 128} * rows * 3);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 4 + static_cast<int>(i * 389 % 1016);
    const auto isFlat = [](int x) { return x % 128 >= 64; };
    const auto colourOf = [&](int plane, int x, int y) {
        return colours[(std::size_t{static_cast<unsigned>(y / 16)} * (width / 128) + x / 128) * 3 + plane];
    };
    const Frame picture = pictureOf(width, rows * 16, [&](int plane, int x, int y) {
        const int lumaX = plane == 0 ? x : x * 2;
        if (isFlat(lumaX))
            return colourOf(plane, lumaX, y);
        return 512 + static_cast<int>(std::uniform_int_distribution(-1, 1)(random) * (y / 16) * 512 / rows);
    });
    const std::vector<std::uint8_t> bytes = encoded(*picture);
    const FrameFacts facts = factsOf(bytes);
    const Frame back = decoded(bytes);
    ASSERT_TRUE(back);
    std::set<int> quantisers;
    for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < rows * 16; ++y)
            for (int x = 0; x < (plane == 0 ? width : width / 2); ++x) {
                const int lumaX = plane == 0 ? x : x * 2;
                if (!isFlat(lumaX))
                    continue;
                const int quantiser =
                    facts.slices[static_cast<std::size_t>(y / 16 * (width / 128) + lumaX / 128)].quantiser;
                quantisers.insert(quantiser);
                // Half a step of the first coefficient, and what the reader's own rounding adds.
                const double allowed = stepOf(quantiser) / 16.0 + 1;
                const int off = std::abs(sampleOf(*picture, plane, x, y) - sampleOf(*back, plane, x, y));
                ASSERT_LE(off, allowed) << "plane " << plane << " at " << x << "," << y << ", quantiser " << quantiser
                                        << ", colour " << sampleOf(*picture, plane, x, y);
            }
    // From the finest quantisers, where the colours come back within 1, to steps of hundreds.
    EXPECT_LE(*quantisers.begin(), 8);
    EXPECT_GE(stepOf(*quantisers.rbegin()), 256);
}

struct Kind {
    const char* name;
    int width;
    int height;
    /// The kind's published rate at 29.97 frames a second.
    double megabitsPerSecond;
};

TEST(ProResProxyEncoder, KeepsToTheKindsRateAtEachSize) {
    std::mt19937 random(7);
    std::normal_distribution grain(0.0, 60.0);
    std::uniform_int_distribution any(0, 1023);
    const Samples noise = [&](int, int, int) { return any(random); };
    const Samples grainy = [&](int plane, int x, int y) {
        return (plane == 0 ? 400 + x / 4 : 512 - y / 4) + static_cast<int>(grain(random));
    };
    const Samples noiseUnderSky = [&](int plane, int, int y) { return y < 540 ? 300 + plane * 100 : any(random); };
    // Grain is coded within a tenth of the rate, and noise from 0.9 to 1.3 times it: what a sky above it spares, the
    // noise is given. Where the picture is alike all over, so are the slices: none
    // has twice its even share, which the others would have to make up.
    for (const auto& [kind, what, samples, least, most, alike] :
         {std::tuple{Kind{"1080p", 1920, 1080, 45}, "grain", grainy, 0.9, 1.1, true},
          {Kind{"720p", 1280, 720, 23}, "grain", grainy, 0.9, 1.1, true},
          {Kind{"1080p", 1920, 1080, 45}, "noise", noise, 0.9, 1.3, true},
          {Kind{"720p", 1280, 720, 23}, "noise", noise, 0.9, 1.3, true},
          {Kind{"1080p", 1920, 1080, 45}, "noise under a sky", noiseUnderSky, 0.9, 1.1, false}}) {
        SCOPED_TRACE(std::string(kind.name) + " " + what);
        const Frame picture = pictureOf(kind.width, kind.height, samples);
        const std::vector<std::uint8_t> bytes = encoded(*picture);
        const double megabitsPerSecond = static_cast<double>(bytes.size()) * 8 * 30000 / 1001 / 1e6;
        EXPECT_GE(megabitsPerSecond, least * kind.megabitsPerSecond);
        EXPECT_LE(megabitsPerSecond, most * kind.megabitsPerSecond);
        const double bytesPerMacroblock =
            kind.megabitsPerSecond * 1e6 / 8 * 1001 / 30000 / (((kind.width + 15) / 16) * ((kind.height + 15) / 16));
        if (alike) {
            for (const SliceFacts& slice : factsOf(bytes).slices)
                EXPECT_LE(static_cast<double>(slice.size), 2 * bytesPerMacroblock * slice.macroblocks);
        }
        const Frame back = decoded(bytes);
        ASSERT_TRUE(back);
        if (std::string_view(what) == "grain") {
            // The library's encoder gives it more than twice the bytes for a little more.
            const Frame library = decoded(libraryEncoded(*picture));
            ASSERT_TRUE(library);
            EXPECT_GT(differenceOf(*picture, *back).psnr[0], differenceOf(*picture, *library).psnr[0] - 2);
        }
    }
}

TEST(ProResProxyEncoder, AFrameThatNoQuantiserBringsWithinItsBudgetEndsAtTheCoarsest) {
    // Nearly every block is black and white in one of 512 patterns of its nine lowest frequencies, each of them at
    // either sign: many large coefficients where the steps are fine. No slice comes within what it may have at any
    // quantiser, so each ends at the coarsest, and there a block of one colour still comes back within half its step.
    constexpr int coarsest = 224;
    std::array<std::array<int, 64>, 512> patterns{};
    for (std::size_t kind = 0; kind < patterns.size(); ++kind)
        for (int at = 0; at < 64; ++at) {
            double wave = 0;
            for (int frequency = 0; frequency < 9; ++frequency)
                wave += (kind >> frequency & 1 ? 1 : -1) *
                        std::cos((2 * (at % 8) + 1) * (frequency % 3) * std::numbers::pi / 16) *
                        std::cos((2 * (at / 8) + 1) * (frequency / 3) * std::numbers::pi / 16);
            patterns[kind][static_cast<std::size_t>(at)] = wave >= 0 ? 1019 : 4;
        }
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> any(0, patterns.size() - 1);
    const auto isFlat = [](std::size_t block) { return block % 17 == 0; };
    const auto colourOf = [](std::size_t block) { return static_cast<int>(100 + block * 37 % 800); };
    for (const auto& [width, height] : {std::pair{1920, 1080}, {3840, 2160}}) {
        SCOPED_TRACE(std::to_string(width) + "×" + std::to_string(height));
        const int blocksAcross = (width + 7) / 8;
        const auto blockOf = [&](int plane, int x, int y) {
            return (static_cast<std::size_t>(y / 8) * blocksAcross + x / 8) * 3 + plane;
        };
        std::vector<std::size_t> kinds(blockOf(3, 0, height + 7));
        for (std::size_t& kind : kinds)
            kind = any(random);
        const Frame picture = pictureOf(width, height, [&](int plane, int x, int y) {
            const std::size_t block = blockOf(plane, x, y);
            return isFlat(block) ? colourOf(block)
                                 : patterns[kinds[block]][static_cast<std::size_t>(y % 8 * 8 + x % 8)];
        });
        const std::vector<std::uint8_t> bytes = encoded(*picture);
        const std::vector<SliceFacts> slices = factsOf(bytes).slices;
        // Over the budget of 23 bytes a macroblock, and all but the first few slices at the coarsest.
        EXPECT_GT(bytes.size(), std::size_t{23} * ((width + 15) / 16) * ((height + 15) / 16));
        EXPECT_GT(std::count_if(slices.begin(), slices.end(),
                                [](const SliceFacts& slice) { return slice.quantiser == coarsest; }),
                  static_cast<std::ptrdiff_t>(slices.size()) - 8);
        const Frame back = decoded(bytes);
        ASSERT_TRUE(back);
        int largest = 0;
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < height - height % 8; ++y)
                for (int x = 0; x < (plane == 0 ? width : width / 2) / 8 * 8; ++x)
                    if (isFlat(blockOf(plane, x, y)))
                        largest =
                            std::max(largest, std::abs(sampleOf(*back, plane, x, y) - colourOf(blockOf(plane, x, y))));
        EXPECT_LE(largest, stepOf(coarsest) / 16 + 1);
    }
}

TEST(ProResProxyEncoder, StepsOfLevelKeepTheirCodewordsToWhatAReaderTakes) {
    // Black lowers the quantiser to 1, and there a white block after black ones makes a step of level whose codeword
    // is longer than some readers take in at once: that slice is coded again more coarsely. The block before it
    // steps by 0 to 2 levels up or 1 or 2 down from the first, which picks the codebook of the white one's step: each
    // of those whose codeword for it is too long. After a larger step the codebook's codewords are short enough.
    for (const int before : {0, 1, 2, -1, -2}) {
        SCOPED_TRACE("a step of " + std::to_string(before) + " before the white block");
        const Frame star = pictureOf(256, 96, [before](int plane, int x, int y) {
            if (plane != 0 || y < 80)
                return plane == 0 ? 4 : 512;
            if (x >= 8 && x < 16 && y < 88)
                return (y - 80) * 8 + (x - 8) < std::abs(before) * 8 ? (before < 0 ? 3 : 5) : 4;
            return x < 8 && y >= 88 ? 1019 : 4;
        });
        const Frame back = decoded(encoded(*star));
        ASSERT_TRUE(back);
        EXPECT_GT(differenceOf(*star, *back).psnr[0], 40);
    }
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
