#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// Finds the lines that hold any of several markers, in one pass that looks at only a sample of the bytes.
/// Immutable, so any thread may use it.
class MarkerSearch {
public:
    /// Each marker has at least four bytes and no line feed. The longer the shortest, the quicker the search.
    explicit MarkerSearch(std::vector<std::string> markers);

    /// Those lines, each once, in order and without their line feeds, as views into `bytes`.
    std::vector<std::string_view> lines(std::string_view bytes) const;

private:
    /// Four bytes of a marker and where in it they stand.
    struct Piece {
        std::uint32_t bytes = 0;
        std::size_t marker = 0;
        std::size_t offset = 0;
    };

    bool markerCovers(std::string_view bytes, std::size_t position) const;

    std::vector<std::string> markers;
    /// Wherever a marker stands, exactly one of its first `stride` pieces lies on a multiple of the stride.
    std::size_t stride = 1;
    /// Sorted by their bytes.
    std::vector<Piece> pieces;
    /// By hash: whether some piece has it.
    std::vector<std::uint8_t> sieve;
};

} // namespace qm
