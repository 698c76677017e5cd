/*
 * Builds small WAV files in memory and checks what the parser reads from them. Helpers write
 * chunks byte by byte, and a memory source serves them and can be told to fail from a chosen
 * offset. Parsing comes first, and the silence measurement then uses its result to find the audio.
 * Many cases declare a size that doesn't match the bytes present, because the parser must trust
 * the file's real end over its headers.
 */
#include "QMCore/model/WAVInfo.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

using namespace std::string_literals;

// In a data chunk this 32-bit size means that the real one is in the ds64 chunk.
constexpr std::uint64_t sizeElsewhere = 0xFFFF'FFFF;

struct MemorySource : ByteSource {
    explicit MemorySource(std::string bytes) : bytes(std::move(bytes)) {}

    std::int64_t size() const override { return std::ssize(bytes); }
    Result<std::string> read(std::int64_t offset, std::size_t count) const override {
        // A negative offset would turn into a huge number in the cast below and look like a read
        // past the end, so it is reported here.
        EXPECT_GE(offset, 0);
        if (offset >= failsFrom)
            return fail("Input/output error");
        // substr throws when the start lies past the end, hence the min. A read at or past the end
        // gives an empty string, not an error.
        return bytes.substr(std::min(static_cast<std::size_t>(offset), bytes.size()), count);
    }

    std::string bytes;
    std::int64_t failsFrom = std::numeric_limits<std::int64_t>::max();
};

// Writes the low byte first, as WAV does: number(3, 2) gives 03 00.
std::string number(std::uint64_t value, int width) {
    std::string bytes;
    for (; width > 0; --width, value >>= 8)
        bytes += static_cast<char>(value);
    return bytes;
}

std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

// The declared size can differ from the body to imitate a broken header. Bodies of odd length get
// one padding byte that the size doesn't count, so "odd" takes four bytes.
std::string chunk(const std::string& id, const std::string& body, std::optional<std::uint64_t> declared = {}) {
    return id + number(declared.value_or(body.size()), 4) + body + zeros(body.size() % 2);
}

// The plain body is 16 bytes for two channels at 48000, with the byte rate left at zero. The
// extension follows directly after it.
std::string format(int tag = 1, int bits = 16, int blockAlign = 4, const std::string& extension = "") {
    return chunk("fmt ", number(tag, 2) + number(2, 2) + number(48000, 4) + zeros(4) + number(blockAlign, 2) +
                             number(bits, 2) + extension);
}

// The data size sits 8 bytes into the body, after the size of the whole file.
std::string ds64(std::uint64_t dataSize) {
    return chunk("ds64", zeros(8) + number(dataSize, 8) + zeros(12));
}

std::string wave(const std::string& chunks) {
    // The s suffix keeps the zero bytes, where a plain literal would end at the first. The RIFF
    // size stays 0, so the parser can't be relying on it.
    return "RIFF\0\0\0\0WAVE"s + chunks;
}

std::string junk(int chunks) {
    std::string bytes;
    while (chunks-- > 0)
        bytes += chunk("JUNK", "");
    return bytes;
}

WAVInfo parsed(const std::string& chunks) {
    return WAVInfo::parse(MemorySource(wave(chunks))).value();
}

TEST(WAVInfo, SaysWhatIsWrongWithAFile) {
    const std::string data = chunk("data", "abcd");
    // The first text is 11 bytes, one short of a header. A chunk with a zero name ends the search,
    // so the format behind it isn't found. The huge LIST size jumps past the data. With 255
    // fillers the format is chunk 257 and is missed; with 254, below, it is chunk 256 and is still
    // read.
    const std::pair<std::string, const char*> cases[] = {
        {"RIFF\0\0\0\0WAV"s, "too short"},
        {"RIFX\0\0\0\0WAVE"s, "not a WAV file"},
        {"RIFF\0\0\0\0AVI "s, "not a WAV file"},
        {wave(chunk("fmt ", zeros(14)) + data), "short fmt chunk"},
        {wave(data), "no fmt chunk"},
        {wave(zeros(8) + format() + data), "no fmt chunk"},
        {wave(data + junk(255) + format()), "no fmt chunk"},
        {wave(format()), "no data chunk"},
        {wave(format() + chunk("LIST", "", sizeElsewhere) + data), "no data chunk"},
    };
    for (const auto& [bytes, error] : cases)
        EXPECT_EQ(WAVInfo::parse(MemorySource(bytes)), fail(error)) << error;
    EXPECT_EQ(parsed(data + junk(254) + format()).frames(), 1);
}

TEST(WAVInfo, CountsOnlyTheAudioThatIsThere) {
    const std::string audio(100, 'a');
    const std::string sizedElsewhere = format() + chunk("data", audio, sizeElsewhere);
    // A size that runs past the end is cut to the 100 bytes present. When ds64 gives 100, the LIST
    // after the audio isn't counted. The last two sizes would overflow when added to an offset or
    // turn negative as signed numbers.
    const std::pair<std::string, std::int64_t> cases[] = {
        {format() + chunk("data", ""), 0},
        {chunk("LIST", "odd") + format() + chunk("data", audio), 100},
        {format() + chunk("data", audio, 1'000'000), 100},
        {sizedElsewhere, 100},
        {ds64(100) + sizedElsewhere + chunk("LIST", "tail"), 100},
        {ds64(0x7FFF'FFFF'FFFF'FFF0) + sizedElsewhere, 100},
        {ds64(0xFFFF'FFFF'FFFF'FFF8) + sizedElsewhere, 100},
    };
    for (const auto& [chunks, dataSize] : cases)
        EXPECT_EQ(parsed(chunks).dataSize, dataSize) << ::testing::PrintToString(chunks);
    // A block size of 0 gives 0 frames instead of a division by zero.
    EXPECT_EQ(parsed(format(1, 16, 0) + chunk("data", audio)).frames(), 0);
}

TEST(WAVInfo, TakesOptionalFieldsOnlyFromChunksThatHoldThem) {
    const std::string data = chunk("data", "");
    // Tag 0xFFFE puts the real format in the extension, after 8 further bytes. If the chunk ends
    // before it, the tag stays as it is.
    EXPECT_EQ(parsed(format(0xFFFE, 32, 8, zeros(8) + number(3, 2)) + data).formatTag, 3);
    EXPECT_EQ(parsed(format(0xFFFE, 32, 8, zeros(8)) + data).formatTag, 0xFFFE);
    // The time reference takes 8 bytes from offset 338, so the chunk needs 346. A value of 2^32
    // shows that the upper half is read too.
    EXPECT_EQ(parsed(chunk("bext", zeros(338) + number(1ULL << 32, 8)) + format() + data).timeReference, 1ULL << 32);
    EXPECT_FALSE(parsed(chunk("bext", zeros(345)) + format() + data).timeReference);
}

TEST(WAVInfo, MeasuresLeadingSilenceInWholeFrames) {
    // As a little-endian float these bytes are -0.0, which is silent. As an integer they are the
    // lowest value, which is loud.
    const std::string negativeZero = "\0\0\0\x80"s;
    // Partly silent frames don't count: 65 zero bytes in frames of 6 give 10. Limits round down as
    // well, so 11 bytes in frames of 4 give 2. A frame of 3 bytes at 20 bits is measured in bytes:
    // 65,541 / 3 = 21,847.
    const struct {
        const char* name;
        std::string format;
        std::string audio;
        std::int64_t frames;
        std::int64_t maxBytes = 1 << 26;
    } cases[] = {
        {"sound in the second channel", format(1, 24, 6), zeros(65) + "\1", 10},
        {"sound in a later piece", format(1, 24, 6), zeros(180'000) + "\1" + zeros(5), 30'000},
        {"a float's negative zero", format(3, 32, 8), negativeZero + negativeZero + "\0\0\x80\0"s + zeros(4), 1},
        {"the same bytes as an integer", format(1, 32, 8), negativeZero + negativeZero, 0},
        {"samples that don't divide the frame", format(1, 20, 3), zeros(65'541), 21'847},
        {"up to the limit", format(), zeros(400), 2, 11},
        {"a limit below one frame", format(), zeros(400), 0, 3},
    };
    for (const auto& test : cases) {
        const MemorySource source(wave(test.format + chunk("data", test.audio) + chunk("LIST", "tail")));
        EXPECT_EQ(WAVInfo::leadingSilenceFrames(source, WAVInfo::parse(source).value(), test.maxBytes), test.frames)
            << test.name;
    }
}

TEST(WAVInfo, HandsOnTheSourcesErrorsAndStopsAtItsEnd) {
    MemorySource source(wave(format() + chunk("data", zeros(400))));
    const WAVInfo info = WAVInfo::parse(source).value();
    // The file shrinks after parsing, so info still promises 400 bytes. The 200 that are left make
    // 50 frames, and the missing rest is no error.
    source.bytes.resize(source.bytes.size() - 200);
    EXPECT_EQ(WAVInfo::leadingSilenceFrames(source, info, 1000), 50);

    // These offsets hit the file header, the first chunk's header and that chunk's body.
    for (const std::int64_t offset : {0, 12, 20}) {
        source.failsFrom = offset;
        EXPECT_EQ(WAVInfo::parse(source), fail("Input/output error")) << offset;
    }
    // failsFrom is still 20 from the loop, and the audio starts at 44, so this read fails as well.
    EXPECT_EQ(WAVInfo::leadingSilenceFrames(source, info, 1000), fail("Input/output error"));
}

} // namespace
} // namespace qm
