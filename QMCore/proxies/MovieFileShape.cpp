/*
 * Tells a file's kind by stepping from one outermost box to the next, reading at most 16 bytes at
 * each and skipping the contents by the stated length. The first box decides whether the file
 * counts as QuickTime at all. After it, the answer can only be with or without an index, whatever
 * stops the walk.
 */
#include "QMCore/proxies/MovieFileShape.h"

#include "QMCore/support/Unicode.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qm::MovieFileShape {
namespace {

constexpr std::int64_t boxHeaderSize = 8;
constexpr std::int64_t longBoxHeaderSize = 16;
/// In a box's size field: the size follows the type, in 64 bits.
constexpr std::uint64_t sizeFollows = 1;
/// In a box's size field: the box runs to the end of the file.
constexpr std::uint64_t sizeToTheEnd = 0;
// Bounds the reads for a file made of very many tiny boxes; past it the index counts as missing.
constexpr int maxBoxes = 4096;

/// The boxes that a QuickTime or MPEG-4 file may begin with.
constexpr std::array<std::string_view, 8> firstBoxes{"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "uuid"};

// The caller makes sure that offset + count bytes exist. The cast keeps bytes above 0x7f from
// being sign-extended; 00 00 01 20 gives 288.
std::uint64_t bigEndian(std::string_view bytes, std::size_t offset, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < count; ++index)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

/// What the containers that the ffmpeg program reads, and this Mac doesn't, begin with.
bool beginsAsAnotherMovie(std::string_view bytes) {
    using namespace std::string_view_literals;
    constexpr std::array signatures{"\x1a\x45\xdf\xa3"sv, "\x00\x00\x01\xba"sv, "\x06\x0e\x2b\x34"sv,
                                    "\x30\x26\xb2\x75"sv, "FLV\x01"sv,          "OggS"sv};
    if (std::ranges::any_of(signatures, [&](std::string_view start) { return bytes.starts_with(start); }))
        return true;
    // substr(8, 4) throws on fewer than 8 bytes, which of() rules out before it calls this.
    return bytes.starts_with("RIFF") && bytes.substr(8, 4) == "AVI ";
}

bool isBoxType(std::string_view type) {
    return std::ranges::all_of(type, [](char byte) { return byte >= ' ' && byte <= '~'; });
}

} // namespace

Shape of(const ByteSource& file) {
    const std::int64_t size = file.size();
    if (size == 0)
        return Shape::empty;
    if (size < boxHeaderSize)
        return Shape::other;
    std::int64_t offset = 0;
    for (int box = 0; box < maxBoxes && size - offset >= boxHeaderSize; ++box) {
        const auto header = file.read(offset, longBoxHeaderSize);
        // Near the end of the file fewer than 16 bytes may come back, and 8 are enough for a short
        // header.
        if (!header || std::ssize(*header) < boxHeaderSize)
            return box == 0 ? Shape::other : Shape::quickTimeWithoutIndex;
        const std::string_view type = std::string_view(*header).substr(4, 4);
        // The first box must have a listed type, but later ones may have any printable type, since
        // files carry boxes of many kinds.
        const bool known = box == 0 ? std::ranges::find(firstBoxes, type) != firstBoxes.end() : isBoxType(type);
        if (!known && box == 0)
            return beginsAsAnotherMovie(*header) ? Shape::otherMovie : Shape::other;
        if (!known)
            return Shape::quickTimeWithoutIndex;
        // Tested before the length, so an index whose stated length is wrong or runs past the end
        // still counts.
        if (type == "moov")
            return Shape::quickTime;
        std::uint64_t length = bigEndian(*header, 0, 4);
        if (length == sizeToTheEnd)
            break;
        if (length == sizeFollows)
            length = std::ssize(*header) < longBoxHeaderSize ? 0 : bigEndian(*header, 8, 8);
        // A length under 8 would step into the box's own header, or with 0 never advance. The
        // comparison is unsigned, so a huge 64-bit length can't turn negative. At offset 24 of
        // 1000 bytes, a length of 900 fits the remaining 976 and leads to 924.
        if (length < static_cast<std::uint64_t>(boxHeaderSize) || length > static_cast<std::uint64_t>(size - offset))
            break;
        offset += static_cast<std::int64_t>(length);
    }
    return Shape::quickTimeWithoutIndex;
}

bool namedAsQuickTime(const Path& movie) {
    const std::string extension = lowercased(movie.extension());
    return extension == "mov" || extension == "mp4" || extension == "m4v" || extension == "qt";
}

} // namespace qm::MovieFileShape
