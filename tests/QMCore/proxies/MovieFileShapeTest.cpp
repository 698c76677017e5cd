#include "QMCore/proxies/MovieFileShape.h"

#include "tests/fuzz/BytesAsInput.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::testing {
namespace {

using MovieFileShape::Shape;

/// A box of that type around the bytes, its size in 32 bits or, with `longSize`, in the 64 after its type.
std::string box(std::string_view type, std::string_view body, bool longSize = false) {
    const std::uint64_t size = body.size() + (longSize ? 16 : 8);
    std::string bytes;
    const auto put = [&](std::uint64_t value, int count) {
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xff);
    };
    put(longSize ? 1 : size, 4);
    bytes += type;
    if (longSize)
        put(size, 8);
    return bytes + std::string(body);
}

TEST(MovieFileShape, TellsAFileWithoutItsIndexFromOneWithItAndFromOtherBytes) {
    using namespace std::string_literals;
    using namespace std::string_view_literals;
    const std::string type = box("ftyp", "qt  \0\0\0\0qt  "sv);
    const std::string frames = box("mdat", std::string(100, 'x'), true);
    const std::string index = box("moov", box("mvhd", std::string(20, '\0')));
    const std::pair<std::string, Shape> cases[]{
        {"", Shape::empty},
        {"a movie", Shape::other},
        {"\x9c\x1f\xe3\x07 and so on", Shape::other},
        // Other containers by how they begin; sound in one that may hold a picture is the ffmpeg program's to tell.
        {"\x1a\x45\xdf\xa3 matroska", Shape::otherMovie},
        {"RIFF\x10\0\0\0AVI LIST"s, Shape::otherMovie},
        {"RIFF\x10\0\0\0WAVEfmt "s, Shape::other},
        {"\0\0\x01\xba\x44 program stream"s, Shape::otherMovie},
        {"\x06\x0e\x2b\x34\x02\x05 mxf", Shape::otherMovie},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", Shape::other},
        {index, Shape::quickTime},
        {type + frames + index, Shape::quickTime},
        {box("wide", "") + frames + box("free", "") + index, Shape::quickTime},
        // A recording that stopped before it was closed: its frames run to the end, or past it.
        {type + frames, Shape::quickTimeWithoutIndex},
        {type + std::string("\0\0\0\0mdat", 8) + index, Shape::quickTimeWithoutIndex},
        {type + frames.substr(0, 60), Shape::quickTimeWithoutIndex},
        {type + frames + index.substr(0, 6), Shape::quickTimeWithoutIndex},
        // An index behind what isn't a box is out of reach.
        {type + std::string("\0\0\0\x03junk", 8) + index, Shape::quickTimeWithoutIndex},
        {type + std::string("\0\0\0\x10\x01\x02\x03\x04", 8) + index, Shape::quickTimeWithoutIndex}};
    for (const auto& [bytes, shape] : cases)
        EXPECT_EQ(MovieFileShape::of(BytesAsSource(bytes)), shape) << ::testing::PrintToString(bytes);
}

} // namespace
} // namespace qm::testing
