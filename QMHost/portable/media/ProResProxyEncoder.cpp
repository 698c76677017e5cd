#include "QMHost/portable/media/ProResProxyEncoder.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

// Built with optimisation in every build and without fused multiply-adds, which round differently: the coefficients,
// and so the bytes, are the same on every processor.

namespace qm::host::ffmpeg {
namespace {

constexpr int largestSlice = 8;
constexpr int firstQuantiser = 8;
/// A slice's quantiser stands for its step: each of them up to 128 is its own, and past it the steps are four
/// times their distance from 96, up to 512 at 224.
constexpr int mostQuantiser = 224;

constexpr int stepOf(int quantiser) {
    return quantiser <= 128 ? quantiser : (quantiser - 96) * 4;
}

/// What a frame aims at, in bytes a macroblock, for pictures of up to so many macroblocks. 26 at 1280×720 and 23 at
/// 1920×1080 give the kind's published rates, 18 and 36 Mbit/s at 23.976 frames a second; smaller pictures have more
/// again, as 1280×720 has more than 1920×1080.
struct Budget {
    int macroblocks;
    int bytesPerMacroblock;
};
constexpr std::array<Budget, 4> budgets{{{1620, 35}, {2700, 29}, {6075, 26}, {std::numeric_limits<int>::max(), 23}}};
constexpr int frameHeaderSize = 148;
constexpr int pictureHeaderSize = 8;
constexpr int sliceHeaderSize = 6;
constexpr int blocksPerMacroblock = 8;
/// The longest codeword that a reader has to take in at once.
constexpr int longestCodeword = 25;
/// A level is rounded away from 0 only from this far past a half, which spares bits on noise for little else.
constexpr float deadZone = 0.125F;

/// The steps of each frequency, in rows of the vertical one; finer detail has coarser steps.
constexpr std::array<std::uint8_t, 64> lumaWeights{
    4,  7,  9,  11, 13, 14, 15, 63, //
    7,  7,  11, 12, 14, 15, 63, 63, //
    9,  11, 13, 14, 15, 63, 63, 63, //
    11, 11, 13, 14, 63, 63, 63, 63, //
    11, 13, 14, 63, 63, 63, 63, 63, //
    13, 14, 63, 63, 63, 63, 63, 63, //
    13, 63, 63, 63, 63, 63, 63, 63, //
    63, 63, 63, 63, 63, 63, 63, 63,
};
constexpr std::array<std::uint8_t, 64> chromaWeights{
    4,  7,  9,  11, 13, 14, 63, 63, //
    7,  7,  11, 12, 14, 63, 63, 63, //
    9,  11, 13, 14, 63, 63, 63, 63, //
    11, 11, 13, 14, 63, 63, 63, 63, //
    11, 13, 14, 63, 63, 63, 63, 63, //
    13, 14, 63, 63, 63, 63, 63, 63, //
    13, 63, 63, 63, 63, 63, 63, 63, //
    63, 63, 63, 63, 63, 63, 63, 63,
};

/// The order in which a progressive picture's coefficients are written.
constexpr std::array<std::uint8_t, 64> scan{
    0,  1,  8,  9,  2,  3,  10, 11, //
    16, 17, 24, 25, 18, 19, 26, 27, //
    4,  5,  12, 20, 13, 6,  7,  14, //
    21, 28, 29, 22, 15, 23, 30, 31, //
    32, 33, 40, 48, 41, 34, 35, 42, //
    49, 56, 57, 50, 43, 36, 37, 44, //
    51, 58, 59, 52, 45, 38, 39, 46, //
    53, 60, 61, 54, 47, 55, 62, 63,
};

// A codebook's bits 0-1 are the prefix lengths coded by Rice before exp-Golomb takes over, 2-4 the exp-Golomb order
// and 5-7 the Rice order. Each choice follows the size of what came before it.
constexpr std::uint8_t firstDCBook = 0xB8;
constexpr std::array<std::uint8_t, 7> dcBooks{0x04, 0x28, 0x28, 0x4D, 0x4D, 0x70, 0x70};
constexpr std::array<std::uint8_t, 16> runBooks{0x06, 0x06, 0x05, 0x05, 0x04, 0x29, 0x29, 0x29,
                                                0x29, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x4C};
constexpr std::array<std::uint8_t, 10> levelBooks{0x04, 0x0A, 0x05, 0x06, 0x04, 0x28, 0x28, 0x28, 0x28, 0x4C};

/// Eight blocks side by side, one in each lane, so that both passes of the transform work on all eight at once.
using Lanes = float __attribute__((vector_size(32)));
using WholeLanes = std::int32_t __attribute__((vector_size(32)));
using ShortLanes = std::int16_t __attribute__((vector_size(16)));
using SampleLanes = std::uint16_t __attribute__((vector_size(16)));
constexpr int lanes = 8;

/// Room for a row of `count` blocks' coefficients, in whole lanes.
constexpr int rowOf(int count) {
    return (count + lanes - 1) / lanes * lanes;
}

class BitWriter {
public:
    explicit BitWriter(std::uint8_t* out) : start(out), out(out) {}

    /// `value` has no bits above `count`, which is at most 32.
    void put(std::uint32_t value, int count) {
        pending = (pending << count) | value;
        used += count;
        if (used >= 32) {
            used -= 32;
            AV_WB32(out, static_cast<std::uint32_t>(pending >> used));
            out += 4;
        }
    }

    __attribute__((always_inline)) void putCode(unsigned value, std::uint8_t book) {
        const int switchBits = book & 3;
        const int expOrder = (book >> 2) & 7;
        const int riceOrder = book >> 5;
        const unsigned firstExp = static_cast<unsigned>(switchBits + 1) << riceOrder;
        if (value < firstExp) {
            put((1U << riceOrder) | (value & ((1U << riceOrder) - 1)),
                static_cast<int>(value >> riceOrder) + 1 + riceOrder);
            return;
        }
        const std::uint32_t coded = value - firstExp + (1U << expOrder);
        const int exponent = std::bit_width(coded) - 1;
        const int zeros = exponent - expOrder + switchBits + 1;
        tooLong = tooLong || zeros + exponent + 1 > longestCodeword;
        if (zeros + exponent + 1 <= 32) {
            put(coded, zeros + exponent + 1);
        } else {
            put(0, zeros);
            put(coded, exponent + 1);
        }
    }

    /// The bytes written, the last filled up with zeros; none when a codeword came out too long to be read.
    std::size_t finish() {
        if (const int partial = used % 8)
            put(0, 8 - partial);
        for (; used > 0; used -= 8)
            *out++ = static_cast<std::uint8_t>(pending >> (used - 8));
        return tooLong ? 0 : static_cast<std::size_t>(out - start);
    }

private:
    std::uint8_t* start;
    std::uint8_t* out;
    std::uint64_t pending = 0;
    int used = 0;
    bool tooLong = false;
};

/// The transform of eight samples `stride` apart, each lane on its own, at twice the orthonormal scale.
void transform8(Lanes* samples, int stride) {
    constexpr float c1 = 0.980785280F;
    constexpr float c2 = 0.923879533F;
    constexpr float c3 = 0.831469612F;
    constexpr float c4 = 0.707106781F;
    constexpr float c5 = 0.555570233F;
    constexpr float c6 = 0.382683432F;
    constexpr float c7 = 0.195090322F;
    Lanes* const x = samples;
    const Lanes s0 = x[0] + x[7 * stride];
    const Lanes s1 = x[stride] + x[6 * stride];
    const Lanes s2 = x[2 * stride] + x[5 * stride];
    const Lanes s3 = x[3 * stride] + x[4 * stride];
    const Lanes d0 = x[0] - x[7 * stride];
    const Lanes d1 = x[stride] - x[6 * stride];
    const Lanes d2 = x[2 * stride] - x[5 * stride];
    const Lanes d3 = x[3 * stride] - x[4 * stride];
    const Lanes e0 = s0 + s3;
    const Lanes e1 = s1 + s2;
    const Lanes e2 = s0 - s3;
    const Lanes e3 = s1 - s2;
    x[0] = (e0 + e1) * c4;
    x[4 * stride] = (e0 - e1) * c4;
    x[2 * stride] = e2 * c2 + e3 * c6;
    x[6 * stride] = e2 * c6 - e3 * c2;
    x[stride] = d0 * c1 + d1 * c3 + d2 * c5 + d3 * c7;
    x[3 * stride] = d0 * c3 - d1 * c7 - d2 * c1 - d3 * c5;
    x[5 * stride] = d0 * c5 - d1 * c1 + d2 * c7 + d3 * c3;
    x[7 * stride] = d0 * c7 - d1 * c5 + d2 * c3 - d3 * c1;
}

/// Where a block of a slice starts in its plane.
struct BlockPlace {
    int x;
    int y;
};

/// Transforms a slice's blocks of one plane into `coefficients`, a row of `count` for each of the 64 places, each
/// row filled up with nothing to whole lanes.
template <typename Place>
void transformPlane(const AVFrame& picture, int plane, int planeWidth, int planeHeight, int count, Place place,
                    float* coefficients) {
    const auto* samples = picture.data[plane];
    const std::ptrdiff_t stride = picture.linesize[plane];
    for (int first = 0; first < count; first += lanes) {
        alignas(32) std::array<Lanes, 64> block{};
        auto* values = reinterpret_cast<float*>(block.data());
        for (int lane = 0; lane < lanes && first + lane < count; ++lane) {
            const BlockPlace at = place(first + lane);
            const bool inside = at.x + 8 <= planeWidth;
            for (int row = 0; row < 8; ++row) {
                const auto* line =
                    reinterpret_cast<const std::uint16_t*>(samples + stride * std::min(at.y + row, planeHeight - 1));
                SampleLanes eight;
                if (inside) {
                    std::memcpy(&eight, line + at.x, sizeof eight);
                } else {
                    for (int column = 0; column < 8; ++column)
                        eight[column] = line[std::min(at.x + column, planeWidth - 1)];
                }
                const Lanes centred = __builtin_convertvector(eight, Lanes) - 512.0F;
                for (int column = 0; column < 8; ++column)
                    values[(row * 8 + column) * lanes + lane] = centred[column];
            }
        }
        for (int column = 0; column < 8; ++column)
            transform8(&block[column], 8);
        for (int row = 0; row < 8; ++row)
            transform8(&block[row * 8], 1);
        for (int at = 0; at < 64; ++at)
            std::memcpy(coefficients + at * rowOf(count) + first, values + at * lanes, sizeof(float) * lanes);
    }
}

/// Codes one plane of a slice: the blocks' first coefficients, each from the one before, then the rest, a place of
/// every block in turn, as runs of zeros and the levels after them. `levels` has room for the plane's, and `nonzero`
/// for a word for each eight of them, a byte of ones for each that isn't 0: most are, and the runs are found from
/// the words.
std::size_t codePlane(const float* coefficients, int count, const std::array<std::uint8_t, 64>& weights, int step,
                      std::int16_t* levels, std::uint64_t* nonzero, std::uint8_t* out) {
    using ByteLanes = std::int8_t __attribute__((vector_size(8)));
    const int row = rowOf(count);
    for (int i = 0; i < 64; ++i) {
        const int at = scan[i];
        const float scale = 1.0F / static_cast<float>(weights[at] * step);
        const auto roundBits = std::bit_cast<std::int32_t>(i == 0 ? 0.5F : 0.5F - deadZone);
        const float* from = coefficients + at * row;
        std::int16_t* to = levels + i * row;
        for (int block = 0; block < row; block += lanes) {
            Lanes value;
            std::memcpy(&value, from + block, sizeof value);
            value *= scale;
            // Away from 0: the half's sign is the value's.
            WholeLanes half;
            std::memcpy(&half, &value, sizeof half);
            half = (half & std::numeric_limits<std::int32_t>::min()) | roundBits;
            Lanes away;
            std::memcpy(&away, &half, sizeof away);
            value += away;
            const ShortLanes level = __builtin_convertvector(__builtin_convertvector(value, WholeLanes), ShortLanes);
            std::memcpy(to + block, &level, sizeof level);
            const ByteLanes isSet = __builtin_convertvector(level != 0, ByteLanes);
            std::memcpy(nonzero + (i * row + block) / lanes, &isSet, sizeof isSet);
        }
    }
    BitWriter bits(out);
    int previous = levels[0];
    bits.putCode(static_cast<unsigned>(previous * 2) ^ static_cast<unsigned>(previous >> 31), firstDCBook);
    unsigned code = 5;
    bool falling = false;
    for (int block = 1; block < count; ++block) {
        const int delta = levels[block] - previous;
        const unsigned size = static_cast<unsigned>(std::abs(delta));
        const unsigned next = size == 0 ? 0 : size * 2 - ((delta < 0) != falling ? 1 : 0);
        bits.putCode(next, dcBooks[std::min(code, 6U)]);
        code = next;
        falling = delta < 0;
        previous = levels[block];
    }
    // Places are counted in the order of coding, from the first block's second coefficient.
    int last = -1;
    unsigned previousRun = 4;
    unsigned previousLevel = 2;
    for (int i = 1; i < 64; ++i)
        for (int block = 0; block < count; block += lanes)
            for (std::uint64_t set = nonzero[(i * row + block) / lanes]; set != 0; set &= set - 1) {
                const int lane = std::countr_zero(set) / 8;
                set &= ~(std::uint64_t{0xFF} << (lane * 8));
                const int level = levels[i * row + block + lane];
                const int place = (i - 1) * count + block + lane;
                const auto run = static_cast<unsigned>(place - last - 1);
                const auto size = static_cast<unsigned>(std::abs(level));
                bits.putCode(run, runBooks[std::min(previousRun, 15U)]);
                bits.putCode(size - 1, levelBooks[std::min(previousLevel, 9U)]);
                bits.put(level < 0 ? 1 : 0, 1);
                previousRun = run;
                previousLevel = size;
                last = place;
            }
    return bits.finish();
}

/// The finest quantiser whose step is at least `step`, or the coarsest.
int quantiserFor(long step) {
    if (step <= 128)
        return static_cast<int>(std::max(step, 1L));
    return static_cast<int>(std::min<long>(mostQuantiser, 96 + (step + 3) / 4));
}

/// The next slice's quantiser, from what this one's gave. Bytes fall more slowly than the step rises, and half of
/// the change that would make them proportional comes close without swinging.
int foretold(int quantiser, std::size_t bytes, std::size_t target) {
    const auto over = static_cast<long>(bytes) - static_cast<long>(target);
    if (std::abs(over) * 8 <= static_cast<long>(target))
        return quantiser;
    const long step = stepOf(quantiser);
    long change = step * over / (2 * static_cast<long>(target));
    if (change == 0)
        change = over > 0 ? 1 : -1;
    return quantiserFor(step + change);
}

/// A coarser quantiser for a slice that came out too large: half as large a step again, and at least the next one,
/// so that a slice that no quantiser brings within its target ends at the coarsest.
int coarser(int quantiser) {
    const int step = stepOf(quantiser);
    return std::clamp(quantiserFor(step + std::max(1, step / 2)), quantiser + 1, mostQuantiser);
}

template <typename T, std::size_t size>
bool isOneOf(T value, const std::array<int, size>& known) {
    return std::find(known.begin(), known.end(), static_cast<int>(value)) != known.end();
}

} // namespace

ProResProxyEncoder::ProResProxyEncoder(int width, int height, Colours colours) : width(width), height(height) {
    const int macroblocksAcross = (width + 15) / 16;
    const int macroblocksDown = (height + 15) / 16;
    for (int y = 0; y < macroblocksDown; ++y)
        for (int x = 0, size = largestSlice; x < macroblocksAcross; x += size) {
            while (x + size > macroblocksAcross)
                size /= 2;
            slices.push_back({x, y, size});
        }
    header = frameHeader(colours);
    macroblocks = macroblocksAcross * macroblocksDown;
    const Budget fits = *std::find_if(budgets.begin(), budgets.end(),
                                      [&](const Budget& budget) { return macroblocks <= budget.macroblocks; });
    budget = static_cast<std::size_t>(fits.bytesPerMacroblock) * static_cast<std::size_t>(macroblocks);
    const int mostBlocks = largestSlice * 4;
    luma.resize(std::size_t{64} * mostBlocks);
    blue.resize(std::size_t{64} * rowOf(mostBlocks / 2));
    red.resize(std::size_t{64} * rowOf(mostBlocks / 2));
    levels.resize(std::size_t{64} * mostBlocks);
    nonzero.resize(std::size_t{64} * mostBlocks / lanes);
    // However long its codewords, a coefficient takes no more than eight bytes.
    sliceBytes.resize(sliceHeaderSize + std::size_t{largestSlice} * blocksPerMacroblock * 64 * 8 + 3 * 8);
}

std::vector<std::uint8_t> ProResProxyEncoder::frameHeader(Colours colours) const {
    constexpr std::array<int, 8> primaries{0, 1, 2, 5, 6, 9, 11, 12};
    constexpr std::array<int, 5> transfers{0, 1, 2, 16, 18};
    constexpr std::array<int, 5> matrices{0, 1, 2, 6, 9};
    constexpr int unspecified = 2;
    std::vector<std::uint8_t> bytes(frameHeaderSize);
    AV_WB16(&bytes[0], frameHeaderSize);
    std::memcpy(&bytes[4], "qmar", 4);
    AV_WB16(&bytes[8], static_cast<unsigned>(width));
    AV_WB16(&bytes[10], static_cast<unsigned>(height));
    bytes[12] = 2 << 6; // 4:2:2, progressive
    bytes[14] = static_cast<std::uint8_t>(isOneOf(colours.primaries, primaries) ? colours.primaries : unspecified);
    bytes[15] = static_cast<std::uint8_t>(isOneOf(colours.transfer, transfers) ? colours.transfer : unspecified);
    bytes[16] = static_cast<std::uint8_t>(isOneOf(colours.matrix, matrices) ? colours.matrix : unspecified);
    bytes[19] = 3; // both matrices follow
    std::copy(lumaWeights.begin(), lumaWeights.end(), &bytes[20]);
    std::copy(chromaWeights.begin(), chromaWeights.end(), &bytes[84]);
    return bytes;
}

void ProResProxyEncoder::transform(const AVFrame& picture, const Slice& slice) {
    const int blocks = slice.macroblocks * 4;
    transformPlane(
        picture, 0, width, height, blocks,
        [&](int block) {
            return BlockPlace{(slice.x + block / 4) * 16 + (block & 1) * 8, slice.y * 16 + (block & 2) * 4};
        },
        luma.data());
    const auto chromaPlace = [&](int block) {
        return BlockPlace{(slice.x + block / 2) * 8, slice.y * 16 + (block & 1) * 8};
    };
    const int chromaWidth = (width + 1) / 2;
    transformPlane(picture, 1, chromaWidth, height, blocks / 2, chromaPlace, blue.data());
    transformPlane(picture, 2, chromaWidth, height, blocks / 2, chromaPlace, red.data());
}

std::size_t ProResProxyEncoder::code(const Slice& slice, int quantiser, std::uint8_t* out) {
    const int blocks = slice.macroblocks * 4;
    const int step = stepOf(quantiser);
    std::uint8_t* data = out + sliceHeaderSize;
    const std::size_t lumaBytes =
        codePlane(luma.data(), blocks, lumaWeights, step, levels.data(), nonzero.data(), data);
    const std::size_t blueBytes =
        codePlane(blue.data(), blocks / 2, chromaWeights, step, levels.data(), nonzero.data(), data + lumaBytes);
    const std::size_t redBytes = codePlane(red.data(), blocks / 2, chromaWeights, step, levels.data(), nonzero.data(),
                                           data + lumaBytes + blueBytes);
    if (lumaBytes == 0 || blueBytes == 0 || redBytes == 0)
        return 0;
    out[0] = sliceHeaderSize << 3;
    out[1] = static_cast<std::uint8_t>(quantiser);
    AV_WB16(out + 2, static_cast<unsigned>(lumaBytes));
    AV_WB16(out + 4, static_cast<unsigned>(blueBytes));
    return sliceHeaderSize + lumaBytes + blueBytes + redBytes;
}

void ProResProxyEncoder::encode(const AVFrame& picture, std::vector<std::uint8_t>& frame) {
    const std::size_t table = 8 + frameHeaderSize + pictureHeaderSize;
    frame.resize(table + 2 * slices.size());
    std::memcpy(frame.data() + 4, "icpf", 4);
    std::copy(header.begin(), header.end(), frame.begin() + 8);
    // Each slice aims at its share of what the frame has left, so that what one spends over its target is made up by
    // those after it, and one far over it is coded again more coarsely. A slice of a frame that has spent its budget
    // still aims at half of its even share.
    long left = static_cast<long>(budget - 2 * slices.size());
    int macroblocksLeft = macroblocks;
    int quantiser = firstQuantiser;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const Slice& slice = slices[i];
        transform(picture, slice);
        const long least = static_cast<long>(budget) * slice.macroblocks / macroblocks / 2;
        const auto target = static_cast<std::size_t>(std::max(least, left * slice.macroblocks / macroblocksLeft));
        std::size_t bytes = code(slice, quantiser, sliceBytes.data());
        while ((bytes == 0 || bytes > 2 * target) && quantiser < mostQuantiser) {
            quantiser = coarser(quantiser);
            bytes = code(slice, quantiser, sliceBytes.data());
        }
        AV_WB16(frame.data() + table + 2 * i, static_cast<unsigned>(bytes));
        frame.insert(frame.end(), sliceBytes.begin(), sliceBytes.begin() + static_cast<std::ptrdiff_t>(bytes));
        left -= static_cast<long>(bytes);
        macroblocksLeft -= slice.macroblocks;
        quantiser = foretold(quantiser, bytes, target);
    }
    std::uint8_t* pictureHeader = frame.data() + 8 + frameHeaderSize;
    pictureHeader[0] = pictureHeaderSize << 3;
    AV_WB32(pictureHeader + 1, static_cast<std::uint32_t>(frame.size() - 8 - frameHeaderSize));
    AV_WB16(pictureHeader + 5, static_cast<unsigned>(slices.size()));
    pictureHeader[7] = 3 << 4; // eight macroblocks to a slice
    AV_WB32(frame.data(), static_cast<std::uint32_t>(frame.size()));
}

} // namespace qm::host::ffmpeg
