/*
 * Finds the format and the audio's place in a WAV-like file from its chunk headers, and can scan
 * the start of the audio for silence. Parsing checks the 12-byte file header, then a walk goes
 * from chunk to chunk and stores the facts it meets, capping lengths at what the source holds, so
 * a file still growing gives the audio written so far. The silence scan reads from the offset and
 * size that parsing found, so it needs that result first.
 */
#include "QMCore/model/WAVInfo.h"

#include "QMCore/support/Numbers.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace qm {
namespace {

constexpr std::int64_t fileHeaderSize = 12;
// A four-byte id, then a four-byte little-endian size that leaves out these eight bytes.
constexpr std::int64_t chunkHeaderSize = 8;
constexpr int maxChunks = 256;
/// In a chunk's size field: the length is given elsewhere.
constexpr std::int64_t sizeElsewhere = 0xFFFF'FFFF;
constexpr std::int64_t floatFormat = 3;
constexpr std::int64_t extensibleFormat = 0xFFFE;
// The bext fields before the time reference take 256 + 32 + 32 + 10 + 8 = 338 bytes.
constexpr std::int64_t timeReferenceOffset = 338;
constexpr std::int64_t scanPieceBytes = 65'536;

// The caller makes sure that the bytes from `offset` on suffice. Going from the last byte to the
// first, 44 AC becomes 0xAC44, which is 44100; the unsigned cast keeps bytes from 0x80 up from
// being sign-extended.
template <class Unsigned>
Unsigned littleEndian(std::string_view bytes, std::size_t offset) {
    std::uint64_t value = 0;
    for (std::size_t index = sizeof(Unsigned); index-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + index]);
    return static_cast<Unsigned>(value);
}

/// Collects the facts of a file's chunks.
class ChunkWalk {
public:
    ChunkWalk(const ByteSource& source, std::string container) : source(source), info{std::move(container)} {}

    Result<WAVInfo> run() {
        if (const auto walked = walk(); !walked)
            return failWith(walked.error());
        // Checked only after the walk, so the fmt and data chunks may come in either order.
        if (!formatSeen)
            return fail("no fmt chunk");
        if (!data)
            return fail("no data chunk");
        info.dataOffset = data->body;
        info.dataSize = length(*data);
        return info;
    }

private:
    struct Chunk {
        std::string id;
        std::int64_t body = 0;
        std::int64_t size = 0;
    };

    Result<> walk() {
        std::int64_t offset = fileHeaderSize;
        // The chunk limit ends the walk through a file of countless tiny chunks, and an offset
        // that saturated fails the second test.
        for (int count = 0; count < maxChunks && offset <= source.size() - chunkHeaderSize; ++count) {
            const auto header = source.read(offset, chunkHeaderSize);
            if (!header)
                return failWith(header.error());
            // A cut-off header or an id of four zero bytes ends the walk without an error; what
            // was collected until then still counts.
            if (header->size() < chunkHeaderSize || littleEndian<std::uint32_t>(*header, 0) == 0)
                break;
            const Chunk chunk{header->substr(0, 4), offset + chunkHeaderSize, littleEndian<std::uint32_t>(*header, 4)};
            if (auto taken = take(chunk); !taken)
                return taken;
            const std::int64_t bytes = length(chunk);
            // Chunks start at even offsets: a body at 20 with 5 bytes is followed by a pad byte,
            // so the next header is at 26.
            offset = saturatingAdd(chunk.body + bytes, bytes % 2);
        }
        return {};
    }

    Result<> take(const Chunk& chunk) {
        // The 64-bit data size is the second field, in bytes 8 to 15. It is used only when the
        // data chunk's own size says to look elsewhere.
        if (chunk.id == "ds64")
            return source.read(chunk.body, 24).map([&](std::string_view body) {
                if (body.size() >= 16)
                    ds64DataSize = littleEndian<std::uint64_t>(body, 8);
            });
        if (chunk.id == "fmt ")
            return source.read(chunk.body, static_cast<std::size_t>(std::min<std::int64_t>(chunk.size, 40)))
                .and_then([&](std::string_view body) { return takeFormat(body); });
        // The chunk must reach the end of the eight-byte field, so it needs at least 346 bytes; a
        // shorter one leaves the time reference absent.
        if (chunk.id == "bext" && chunk.size >= timeReferenceOffset + 8)
            return source.read(saturatingAdd(chunk.body, timeReferenceOffset), 8).map([&](std::string_view field) {
                if (field.size() == 8)
                    info.timeReference = littleEndian<std::uint64_t>(field, 0);
            });
        // Only the place is kept, and no audio is read. A later data chunk replaces an earlier
        // one.
        if (chunk.id == "data")
            data = chunk;
        return {};
    }

    Result<> takeFormat(std::string_view body) {
        if (body.size() < 16)
            return fail("short fmt chunk");
        info.formatTag = littleEndian<std::uint16_t>(body, 0);
        info.channels = littleEndian<std::uint16_t>(body, 2);
        info.sampleRate = littleEndian<std::uint32_t>(body, 4);
        info.blockAlign = littleEndian<std::uint16_t>(body, 12);
        info.bitsPerSample = littleEndian<std::uint16_t>(body, 14);
        // The sub-format's first two bytes, at 24, hold the actual format tag. Without them the
        // tag stays 0xFFFE.
        if (info.formatTag == extensibleFormat && body.size() >= 26)
            info.formatTag = littleEndian<std::uint16_t>(body, 24);
        formatSeen = true;
        return {};
    }

    /// The bytes of the chunk that the source really holds.
    std::int64_t length(const Chunk& chunk) const {
        const std::int64_t left = source.size() - chunk.body;
        if (chunk.size != sizeElsewhere)
            return std::min(chunk.size, left);
        // With a ds64 size of 5,000,000,000 and 3,000,000,000 bytes left, the result is what is
        // left. The comparison heeds signedness, so a huge unsigned size doesn't pass as negative,
        // and the cast below can't overflow.
        if (chunk.id == "data" && ds64DataSize && std::cmp_less(*ds64DataSize, left))
            return static_cast<std::int64_t>(*ds64DataSize);
        return left;
    }

    // Held by reference, so the source must outlive the walk.
    const ByteSource& source;
    WAVInfo info;
    bool formatSeen = false;
    std::optional<Chunk> data;
    std::optional<std::uint64_t> ds64DataSize;
};

/// Where the piece's first sample that isn't silent begins. A float's negative zero is silent too.
std::optional<std::int64_t> firstSound(std::string_view piece, const WAVInfo& info) {
    // Fewer than 8 bits, or none stated, count as one byte, which keeps the remainder below from
    // dividing by zero.
    const auto sampleWidth = static_cast<std::size_t>(std::max<std::int64_t>(info.bitsPerSample / 8, 1));
    const bool isFloat = info.formatTag == floatFormat && sampleWidth == 4;
    for (std::size_t at = piece.find_first_not_of('\0'); at != std::string_view::npos;
         at = piece.find_first_not_of('\0', at + 1)) {
        // A little-endian negative zero is 00 00 00 80. The search stops at a sample's first byte
        // that isn't zero, so stopping at its fourth means the other three are zero. This needs a
        // piece that begins on a sample.
        const bool signOnly = isFloat && at % 4 == 3 && piece[at] == '\x80';
        if (!signOnly)
            return static_cast<std::int64_t>(at - at % sampleWidth);
    }
    return std::nullopt;
}

} // namespace

Result<WAVInfo> WAVInfo::parse(const ByteSource& source) {
    const auto header = source.read(0, fileHeaderSize);
    if (!header)
        return failWith(header.error());
    if (header->size() < fileHeaderSize)
        return fail("too short");
    std::string container = header->substr(0, 4);
    if ((container != "RIFF" && container != "RF64" && container != "BW64") || header->substr(8, 4) != "WAVE")
        return fail("not a WAV file");
    return ChunkWalk(source, std::move(container)).run();
}

Result<std::int64_t> WAVInfo::leadingSilenceFrames(const ByteSource& source, const WAVInfo& info,
                                                   std::int64_t maxBytes) {
    const std::int64_t frameWidth = std::max<std::int64_t>(info.blockAlign, 1);
    // Reading whole frames lets each full piece start on a sample: with 6-byte frames, 65,536
    // becomes 65,532. A block align read from its 16-bit field is below the piece size, so a piece
    // has room for at least one frame.
    const auto inWholeFrames = [&](std::int64_t bytes) { return bytes - bytes % frameWidth; };
    const std::int64_t limit = inWholeFrames(std::min(maxBytes, info.dataSize));

    std::int64_t scanned = 0;
    while (scanned < limit) {
        const std::int64_t wanted = std::min(inWholeFrames(scanPieceBytes), limit - scanned);
        const auto piece = source.read(info.dataOffset + scanned, static_cast<std::size_t>(wanted));
        if (!piece)
            return failWith(piece.error());
        // The source ended early; the silence up to here is the answer.
        if (piece->empty())
            break;
        // Rounds down to the frame that holds the sound: in 4-byte stereo frames, sound at byte 6
        // leaves one silent frame.
        if (const auto sound = firstSound(*piece, info))
            return (scanned + *sound) / frameWidth;
        scanned += std::ssize(*piece);
    }
    return scanned / frameWidth;
}

std::int64_t WAVInfo::frames() const {
    // An incomplete last frame isn't counted: 1,003 bytes at 4 a frame make 250.
    return blockAlign > 0 ? dataSize / blockAlign : 0;
}

double WAVInfo::seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames()) / static_cast<double>(sampleRate) : 0;
}

} // namespace qm
