/*
 * Looks at four bytes at regular steps, drops most positions with a hash table, and confirms the
 * rest by comparing whole markers. The constructor picks the step and fills the tables that the
 * search relies on.
 */
#include "QMCore/protools/MarkerSearch.h"

#include <algorithm>
#include <cstring>

namespace qm {
namespace {

constexpr std::size_t pieceSize = sizeof(std::uint32_t);
constexpr int hashBits = 15;

// Copied because the position may be unaligned. The caller makes sure that four bytes are there.
std::uint32_t pieceAt(std::string_view bytes, std::size_t position) {
    std::uint32_t piece = 0;
    std::memcpy(&piece, bytes.data() + position, pieceSize);
    return piece;
}

std::uint32_t hash(std::uint32_t piece) {
    // Keeps the top 15 bits, so the result is always a valid index into the sieve.
    return (piece * 0x9E37'79B1U) >> (32 - hashBits);
}

} // namespace

MarkerSearch::MarkerSearch(std::vector<std::string> wanted) : markers(std::move(wanted)), sieve(1U << hashBits) {
    // A minimum of nothing is undefined; the sieve stays all zero, so no line is found.
    if (markers.empty())
        return;
    // A shortest marker of 10 bytes gives 7, as its pieces at offsets 0 to 6 cover every
    // remainder.
    stride = std::ranges::min(markers, {}, &std::string::size).size() - pieceSize + 1;
    for (std::size_t marker = 0; marker < markers.size(); ++marker)
        for (std::size_t offset = 0; offset < stride; ++offset) {
            pieces.push_back({pieceAt(markers[marker], offset), marker, offset});
            sieve[hash(pieces.back().bytes)] = 1;
        }
    std::ranges::sort(pieces, {}, &Piece::bytes);
}

std::vector<std::string_view> MarkerSearch::lines(std::string_view bytes) const {
    std::vector<std::string_view> found;
    for (std::size_t position = 0; position + pieceSize <= bytes.size(); position += stride) {
        if (!sieve[hash(pieceAt(bytes, position))] || !markerCovers(bytes, position))
            continue;
        const std::size_t feedBefore = bytes.rfind('\n', position);
        const std::size_t start = feedBefore == std::string_view::npos ? 0 : feedBefore + 1;
        const std::size_t end = std::min(bytes.find('\n', position), bytes.size());
        found.push_back(bytes.substr(start, end - start));
        // Stays on the grid: with stride 7 and a line end at 24, this gives 21 and the loop goes
        // on at 28.
        position = end - end % stride;
    }
    return found;
}

bool MarkerSearch::markerCovers(std::string_view bytes, std::size_t position) const {
    const std::uint32_t seen = pieceAt(bytes, position);
    const auto first = std::ranges::lower_bound(pieces, seen, {}, &Piece::bytes);
    return std::any_of(first, std::ranges::upper_bound(pieces, seen, {}, &Piece::bytes), [&](const Piece& piece) {
        // The first test keeps the subtraction from wrapping when the marker would begin before
        // the bytes.
        return piece.offset <= position && bytes.substr(position - piece.offset).starts_with(markers[piece.marker]);
    });
}

} // namespace qm
