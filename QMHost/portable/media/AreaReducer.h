#pragma once

#include "QMHost/portable/media/FFmpeg.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::host {

/// Makes a 10-bit 4:2:2 frame smaller in one pass over it, straight into 8-bit 4:2:0 planes: each pixel is the mean
/// of the area of the frame that it covers. Narrowing first and scaling afterwards reads and writes the frame twice
/// more. It needs the processor's 512-bit vectors, and takes the sizes whose filters fit them.
class AreaReducer {
public:
    /// False where it can't make the smaller size from the larger one, and then it is left unprepared.
    bool prepare(int fromWidth, int fromHeight, int toWidth, int toHeight);
    bool isPrepared() const { return prepared; }
    /// The smaller picture's rows from top to bottom, both even; the planes are those of the sizes prepared.
    void reduce(const AVFrame& from, AVFrame& to, int top, int bottom) const;

    /// The most outputs that a horizontal step makes at once, as many as a vector holds.
    static constexpr int blockWidth = 32;
    /// The most samples that an output takes in, down and across.
    static constexpr int mostTapsDown = 16;
    static constexpr int mostTapsAcross = 8;

    /// The inputs that one output takes in: a run of them from the first, and each one's share of 65536.
    struct Taps {
        int first = 0;
        int count = 0;
        std::array<std::uint16_t, mostTapsDown> weights{};
    };
    /// The mean over the area, each output's weights adding up to 65536; absent unless `to` is smaller than `from`,
    /// and where an output would take in more than mostTapsDown inputs.
    static std::optional<std::vector<Taps>> taps(int from, int to);

private:
    /// A horizontal step: the inputs of a block of outputs lie within two vectors from its first. A plane made much
    /// smaller has blocks of fewer outputs.
    struct Block {
        int first = 0;
        std::array<std::array<std::uint16_t, blockWidth>, mostTapsAcross> where{};
        std::array<std::array<std::uint16_t, blockWidth>, mostTapsAcross> weights{};
    };
    struct Plane {
        int fromWidth = 0;
        int toWidth = 0;
        /// The most inputs that an output takes in across.
        int acrossTaps = 0;
        int blockOutputs = 0;
        /// What is added before the sums lose their lowest 8 bits.
        std::uint16_t rounding = 0;
        std::vector<Taps> down;
        std::vector<Block> across;
    };

    static std::optional<Plane> planeOf(int fromWidth, int fromHeight, int toWidth, int toHeight);
    static std::optional<std::vector<Block>> blocksOf(const std::vector<Taps>& across, int outputs);
    static void reduceRow(const Plane& plane, const AVFrame& from, int index, int row, std::uint8_t* to,
                          std::uint16_t* column);

    bool prepared = false;
    Plane luma;
    Plane chroma;
};

} // namespace qm::host
