#pragma once

#include "QMHost/portable/media/FFmpeg.h"

#include <cstdint>
#include <vector>

namespace qm::host::ffmpeg {

/// Turns 10-bit 4:2:2 pictures into ProRes 422 Proxy frames at the kind's published rate for their size, each slice
/// in one pass: it aims at its share of what the frame has left, its quantiser is foretold from the slice before it,
/// and the slice is coded again only when it comes out far too large. The library's encoder of the kind took two and
/// a half times as long, a third of a proxy's work. The same picture gives the same bytes on every processor.
class ProResProxyEncoder {
public:
    struct Colours {
        AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
        AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
        AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    };

    ProResProxyEncoder(int width, int height, Colours colours);

    /// One frame of a `AV_PIX_FMT_YUV422P10` picture of the encoder's size. It replaces what `frame` held.
    void encode(const AVFrame& picture, std::vector<std::uint8_t>& frame);

private:
    struct Slice {
        int x = 0;
        int y = 0;
        int macroblocks = 0;
    };

    void transform(const AVFrame& picture, const Slice& slice);
    std::size_t code(const Slice& slice, int quantiser, std::uint8_t* out);
    std::vector<std::uint8_t> frameHeader(Colours colours) const;

    int width;
    int height;
    int macroblocks = 0;
    /// The bytes that a frame's slices and their sizes aim at.
    std::size_t budget = 0;
    std::vector<Slice> slices;
    std::vector<std::uint8_t> header;
    /// The slice's coefficients, a row of its blocks for each place of a block, after the blocks' transforms.
    std::vector<float> luma;
    std::vector<float> blue;
    std::vector<float> red;
    std::vector<std::int16_t> levels;
    std::vector<std::uint64_t> nonzero;
    std::vector<std::uint8_t> sliceBytes;
};

} // namespace qm::host::ffmpeg
