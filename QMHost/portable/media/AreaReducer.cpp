/*
 * Shrinks 10-bit pictures to 8 bits by weighted means, computed in 16-bit lanes. prepare builds a
 * plan for luma and one for chroma, each with weights for the vertical step and blocks of weights
 * for the horizontal one. reduce follows them row by row: it sums input rows into a column buffer,
 * then gathers each output from its neighbours there. It only reads the plans, and the buffer
 * belongs to the thread, so several threads can make separate rows as long as none is in prepare.
 */
#include "QMHost/portable/media/AreaReducer.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <cmath>
#include <numeric>

#if defined(__x86_64__)
#include <immintrin.h>
// Allows these instructions in single functions while the rest is built for any x86-64 processor.
// Such functions may run only after hasWideVectors has said yes.
#define QM_WIDE_VECTORS __attribute__((target("avx512f,avx512bw")))
#endif

namespace qm::host {
namespace {

constexpr int whole = 65536;
/// What rows of both kinds of plane need beyond their width: a horizontal step reads two vectors from a block's first.
constexpr int spareColumns = 2 * AreaReducer::blockWidth;

bool hasWideVectors() {
#if defined(__x86_64__)
    // FFmpeg sets this flag only when the byte and word instructions (BW) are there along with the
    // foundation.
    return (av_get_cpu_flags() & AV_CPU_FLAG_AVX512) != 0;
#else
    return false;
#endif
}

#if defined(__x86_64__)
/// The first lanes of a vector, as many as there are outputs or inputs left, up to a whole one.
QM_WIDE_VECTORS __mmask32 firstLanes(int left) {
    // Five left gives the mask 11111 in binary. A full vector is a case of its own, since shifting
    // a 32-bit mask by 32 is undefined.
    return left >= AreaReducer::blockWidth ? ~__mmask32{0} : (__mmask32{1} << left) - 1;
}
#endif

} // namespace

std::optional<std::vector<AreaReducer::Taps>> AreaReducer::taps(int from, int to) {
    if (to <= 0 || to >= from)
        return std::nullopt;
    // In units in which an input is `to` long and an output `from` long.
    std::vector<Taps> all(static_cast<std::size_t>(to));
    for (int output = 0; output < to; ++output) {
        // From 3 to 2, output 0 spans 0 to 3 and inputs are 2 long, so it covers input 0 by 2 and
        // input 1 by 1. The weights are 43691 and 21845.
        const std::int64_t start = std::int64_t{output} * from;
        const std::int64_t end = start + from;
        Taps& taps = all[static_cast<std::size_t>(output)];
        taps.first = static_cast<int>(start / to);
        taps.count = static_cast<int>((end - 1) / to) + 1 - taps.first;
        // Checked before the shares are filled in, as the array has no room for more.
        if (taps.count > mostTapsDown)
            return std::nullopt;
        std::array<int, mostTapsDown> shares{};
        for (int tap = 0; tap < taps.count; ++tap) {
            const std::int64_t input = taps.first + tap;
            const std::int64_t overlap = std::min(end, (input + 1) * to) - std::max(start, input * to);
            shares[tap] = static_cast<int>((overlap * whole + from / 2) / from);
        }
        // Rounding may leave the sum a little off, which would tint a flat field.
        int* largest = std::max_element(shares.begin(), shares.begin() + taps.count);
        *largest += whole - std::accumulate(shares.begin(), shares.end(), 0);
        // A weight of 65536 would wrap to 0 in 16 bits. It can arise when an output is barely
        // longer than an input.
        if (*largest >= whole)
            return std::nullopt;
        std::copy(shares.begin(), shares.end(), taps.weights.begin());
    }
    return all;
}

std::optional<std::vector<AreaReducer::Block>> AreaReducer::blocksOf(const std::vector<Taps>& across, int outputs) {
    std::vector<Block> blocks;
    for (std::size_t first = 0; first < across.size(); first += static_cast<std::size_t>(outputs)) {
        // Inputs move rightwards with the outputs, so the first output's first input is the lowest
        // of the block.
        Block block{.first = across[first].first};
        for (std::size_t lane = 0; lane < static_cast<std::size_t>(outputs) && first + lane < across.size(); ++lane) {
            const Taps& output = across[first + lane];
            // Keeps every offset within 0 to 63, the range that a lookup in two vectors can
            // address. Lanes and taps left unfilled keep weight 0 and add nothing.
            if (output.count > mostTapsAcross || output.first + output.count - block.first > spareColumns)
                return std::nullopt;
            for (int tap = 0; tap < output.count; ++tap) {
                block.where[tap][lane] = static_cast<std::uint16_t>(output.first + tap - block.first);
                block.weights[tap][lane] = output.weights[tap];
            }
        }
        blocks.push_back(block);
    }
    return blocks;
}

std::optional<AreaReducer::Plane> AreaReducer::planeOf(int fromWidth, int fromHeight, int toWidth, int toHeight) {
    auto down = taps(fromHeight, toHeight);
    const auto across = taps(fromWidth, toWidth);
    if (!down || !across)
        return std::nullopt;
    Plane plane{.fromWidth = fromWidth, .toWidth = toWidth, .down = std::move(*down)};
    // Tries the largest blocks first, as they need the fewest steps. At a third of the width, 32
    // outputs would span 96 inputs, which is too many, but 16 span 48 and fit.
    for (const int outputs : {blockWidth, blockWidth / 2, blockWidth / 4}) {
        if (auto blocks = blocksOf(*across, outputs)) {
            plane.across = std::move(*blocks);
            plane.blockOutputs = outputs;
            break;
        }
    }
    if (plane.across.empty())
        return std::nullopt;

    // Each product loses its fraction, about half a unit of the sum on average, a unit being 1/256 of an 8-bit level.
    double products = 0;
    for (const Taps& output : *across) {
        plane.acrossTaps = std::max(plane.acrossTaps, output.count);
        products += output.count / double(toWidth);
    }
    for (const Taps& output : plane.down)
        products += output.count / double(toHeight);
    // 128 rounds to the nearest 8-bit level, and the rest makes up for the lost fractions. Halving
    // both ways takes 2 products down and 2 across, so 130 is added.
    plane.rounding = static_cast<std::uint16_t>(128 + std::lround(products / 2));
    return plane;
}

bool AreaReducer::prepare(int fromWidth, int fromHeight, int toWidth, int toHeight) {
    // Cleared first, so that after a refusal reduce does nothing instead of using plans for other
    // sizes.
    prepared = false;
    if (!hasWideVectors() || fromWidth % 2 != 0 || toWidth % 2 != 0 || toHeight % 2 != 0)
        return false;
    auto ownLuma = planeOf(fromWidth, fromHeight, toWidth, toHeight);
    // 4:2:2 chroma has half the width but the full height, while 4:2:0 halves both. From 1920x1080
    // to 960x540, chroma goes from 960x1080 to 480x270, with 2 inputs across and 4 down.
    auto ownChroma = planeOf(fromWidth / 2, fromHeight, toWidth / 2, toHeight / 2);
    if (!ownLuma || !ownChroma)
        return false;
    luma = std::move(*ownLuma);
    chroma = std::move(*ownChroma);
    prepared = true;
    return true;
}

void AreaReducer::reduce(const AVFrame& from, AVFrame& to, int top, int bottom) const {
    if (!prepared)
        return;
    thread_local std::vector<std::uint16_t> column;
    // The vertical step stores whole vectors, hence the rounding up; the horizontal one loads two
    // vectors from a block's first input, which may be near the end.
    column.resize(static_cast<std::size_t>(FFALIGN(luma.fromWidth, blockWidth)) + spareColumns);
    for (int row = top; row < bottom; ++row)
        reduceRow(luma, from, 0, row, to.data[0] + std::ptrdiff_t{row} * to.linesize[0], column.data());
    for (int row = top / 2; row < bottom / 2; ++row)
        for (const int index : {1, 2})
            reduceRow(chroma, from, index, row, to.data[index] + std::ptrdiff_t{row} * to.linesize[index],
                      column.data());
}

#if defined(__x86_64__)
/// Down into the column, in units of 1/64 of a 10-bit level, and then across into 8 bits.
QM_WIDE_VECTORS void AreaReducer::reduceRow(const Plane& plane, const AVFrame& from, int index, int row,
                                            std::uint8_t* to, std::uint16_t* column) {
    const auto rowAt = [&](int number) {
        return reinterpret_cast<const std::uint16_t*>(from.data[index] + std::ptrdiff_t{number} * from.linesize[index]);
    };
    const auto output = static_cast<std::size_t>(row);
    const Taps& down = plane.down[output];
    // A row of the frame is too short a stream for the processor to fetch it ahead by itself, and the frame has mostly
    // left the caches by now. The next output's new rows are fetched while this one is made.
    const int nextRow = down.first + down.count;
    // Zero for the last output, so that no row beyond the plan is fetched. When halving, output 0
    // uses rows 0 and 1 and fetches rows 2 and 3.
    const int rowsAhead =
        output + 1 < plane.down.size() ? plane.down[output + 1].first + plane.down[output + 1].count - nextRow : 0;
    const __m512i highest = _mm512_set1_epi16(1023);
    for (int x = 0; x < plane.fromWidth; x += blockWidth) {
        for (int ahead = 0; ahead < rowsAhead; ++ahead)
            _mm_prefetch(reinterpret_cast<const char*>(rowAt(nextRow + ahead) + x), _MM_HINT_T0);
        // The masked load reads nothing beyond the row's end and leaves zeros there.
        const __mmask32 lanes = firstLanes(plane.fromWidth - x);
        __m512i sum = _mm512_setzero_si512();
        for (int tap = 0; tap < down.count; ++tap) {
            // Stray bits above the tenth would be lost in the shift below and give a wrong level;
            // 1023 shifted by 6 is 65472 and still fits.
            const __m512i level =
                _mm512_min_epu16(_mm512_maskz_loadu_epi16(lanes, rowAt(down.first + tap) + x), highest);
            const __m512i weight = _mm512_set1_epi16(static_cast<short>(down.weights[tap]));
            // Keeps the upper 16 bits of each product: 65472 with weight 32768 gives 32736, and
            // two of those give 65472 again. As the weights add up to 65536, the sum can't
            // overflow.
            sum = _mm512_add_epi16(sum, _mm512_mulhi_epu16(_mm512_slli_epi16(level, 6), weight));
        }
        _mm512_storeu_si512(column + x, sum);
    }

    const __m512i rounding = _mm512_set1_epi16(static_cast<short>(plane.rounding));
    for (std::size_t number = 0; number < plane.across.size(); ++number) {
        const Block& block = plane.across[number];
        const __m512i low = _mm512_loadu_si512(column + block.first);
        const __m512i high = _mm512_loadu_si512(column + block.first + blockWidth);
        __m512i sum = _mm512_setzero_si512();
        // Runs to the plane's largest count; outputs with fewer inputs have weight 0 for the rest.
        for (int tap = 0; tap < plane.acrossTaps; ++tap) {
            const __m512i where = _mm512_loadu_si512(block.where[tap].data());
            const __m512i weight = _mm512_loadu_si512(block.weights[tap].data());
            // An offset below 32 picks from low, and one from 32 to 63 picks from high.
            sum = _mm512_add_epi16(sum, _mm512_mulhi_epu16(_mm512_permutex2var_epi16(low, where, high), weight));
        }
        const int first = static_cast<int>(number) * plane.blockOutputs;
        // The last block may be partly filled, and a block may have fewer outputs than a vector
        // has lanes; the mask keeps the store to the bytes that belong to it.
        const __mmask32 lanes = firstLanes(std::min(plane.toWidth - first, plane.blockOutputs));
        // The addition must saturate: 65472 + 130 would wrap to 66 and turn white into black,
        // whereas 65535 shifted by 8 gives 255.
        _mm512_mask_cvtusepi16_storeu_epi8(to + first, lanes, _mm512_srli_epi16(_mm512_adds_epu16(sum, rounding), 8));
    }
}
#else
// Lets reduce link on other processors, where hasWideVectors is false, prepare refuses and this is
// never reached.
void AreaReducer::reduceRow(const Plane&, const AVFrame&, int, int, std::uint8_t*, std::uint16_t*) {}
#endif

} // namespace qm::host
