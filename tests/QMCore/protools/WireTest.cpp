/*
 * Checks the bytes and JSON exchanged with the scripting service, layer by layer: protobuf
 * records, the guard on commands, gRPC and HTTP/2 framing, header encoding, and the bodies and
 * replies on top. Expected bytes are written out as hex, so an encoder and a decoder that share a
 * mistake can't hide it. Broken input must give a named error or a harmless default, and must not
 * read past its end.
 */
#include "QMCore/protools/GRPCFrame.h"
#include "QMCore/protools/H2Frame.h"
#include "QMCore/protools/HPACK.h"
#include "QMCore/protools/PTSLBodies.h"
#include "QMCore/protools/PTSLRecords.h"
#include "QMCore/protools/Proto.h"
#include "QMCore/support/Collections.h"
#include "tests/support/HexBytes.h"
#include "tests/support/Must.h"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

Json json(std::string_view text) {
    return must(Json::parse(text));
}

TEST(PTSLRequest, LeavesOutWhatIsEmptyOrZero) {
    // The header is field 1 with 10 bytes: command 55, version 2026 (EA 0F), session "S" and minor
    // version 4. The body follows as field 2. The revision is zero and so isn't written.
    EXPECT_EQ((PTSLRequest{.command = PTSLCommand::getPTSLVersion, .sessionID = "S", .bodyJSON = "{}"}.encoded()),
              hexBytes("0A 0A 10 37 18 EA 0F 22 01 53 28 04 12 02 7B 7D"));
    EXPECT_EQ((PTSLRequest{.command = PTSLCommand::updateVideo, .version = {5, 0, 1}}.encoded()),
              hexBytes("0A 07 10 8F 01 18 05 30 01"));
}

TEST(PTSLResponse, SurvivesARoundTrip) {
    // The text of 300 needs a two-byte length, AC 02, and the status is negative. It has no name,
    // so its number is printed.
    const PTSLResponse response{143, -1, std::string(300, 'x'), "{}", {2025, 6, 1}};
    EXPECT_EQ(must(PTSLResponse::decode(response.encoded())), response);
    EXPECT_EQ(response.statusName(), "-1");
}

TEST(PTSLResponse, SkipsWhatItDoesNotKnow) {
    // Tags 25 and 21 are field 4 with fixed sizes of 4 and 8 bytes, which are skipped. Known
    // fields with an unexpected wire type are skipped as well. A second header is merged into the
    // first: command 42 stays and status 3 replaces 4. Of two bodies the later one counts, with
    // its bad byte replaced.
    const std::pair<const char*, PTSLResponse> cases[] = {
        {"", {}},
        {"25 01 02 03 04 12 01 41", {.bodyJSON = "A"}},
        {"12 01 41 21 01 02 03 04 05 06 07 08", {.bodyJSON = "A"}},
        {"10 05 08 01 0A 03 1A 01 03", {}},
        {"0A 04 10 2A 18 04 0A 02 18 03", {.command = 42, .status = 3}},
        {"12 01 41 12 02 42 FF", {.bodyJSON = "B\uFFFD"}},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(must(PTSLResponse::decode(hexBytes(bytes))), expected) << bytes;
}

TEST(PTSLResponse, NamesWhatIsBroken) {
    // A varint may take ten bytes, and in the second row the tenth still asks for more. The length
    // in the fourth row is 2^64 - 1, so adding it to a position would wrap round and seem to fit.
    const std::pair<const char*, const char*> cases[] = {
        {"08", "protobuf: truncated varint"},
        {"08 80 80 80 80 80 80 80 80 80 81 00", "protobuf: truncated varint"},
        {"12 02 41", "protobuf: truncated field 2"},
        {"1A FF FF FF FF FF FF FF FF FF 01", "protobuf: truncated field 3"},
        {"21 01 02 03 04 05 06 07", "protobuf: truncated"},
        {"0A 01 0B", "protobuf: wire type 3 not expected"},
    };
    for (const auto& [bytes, words] : cases)
        EXPECT_EQ(PTSLResponse::decode(hexBytes(bytes)), fail(words)) << bytes;
    // Of the tenth byte just the lowest bit fits into 64, so 7F adds bit 63 and the rest is
    // dropped.
    EXPECT_EQ(Proto::Reader(hexBytes("80 80 80 80 80 80 80 80 80 7F")).readVarint(), 1ULL << 63);
}

TEST(PTSLGuard, LetsOutTheReadsAndOneSwitchedWrite) {
    const std::vector reads{16, 30, 38, 42, 43, 44, 55, 70, 79, 82};
    // Tries ids beyond both ends of the list, so a command that slips in by accident is noticed.
    // The switch opens 143 and nothing else. Id 3 is a known command, yet it is refused either
    // way.
    for (int id = -1; id < 300; ++id) {
        EXPECT_EQ(!PTSLGuard::refusal(id, false), holds(reads, id)) << id;
        EXPECT_EQ(!PTSLGuard::refusal(id, true), holds(reads, id) || id == 143) << id;
        EXPECT_EQ(ptslCommand(id).has_value(), holds(reads, id) || id == 143 || id == 3) << id;
    }
    EXPECT_EQ(PTSLGuard::refusal(3, true), "command 3 isn't on Quillmar's list, so it was never sent");
}

TEST(PTSLVersion, NamesItsRelease) {
    // Early versions are looked up under their release names, and those without one print as three
    // numbers. From 2025 the version is the release, with a revision of 0 left out.
    const std::pair<PTSLVersion, const char*> cases[] = {
        {{1, 0, 0}, "2022.12–2023.9"}, {{5, 1, 0}, "2024.10"},   {{0, 0, 0}, "PTSL 0.0.0"},
        {{6, 0, 0}, "PTSL 6.0.0"},     {{2025, 6, 0}, "2025.6"}, {{2025, 6, 1}, "2025.6.1"},
    };
    for (const auto& [version, release] : cases)
        EXPECT_EQ(version.release(), release);
}

TEST(GRPCFrame, SplitsABodyOrSaysWhyNot) {
    const std::string body = GRPCFrame::wrap("") + GRPCFrame::wrap("ab");
    // A message starts with a compression flag and a four-byte length, high byte first, so an
    // empty one is five zeros.
    EXPECT_EQ(body, hexBytes("00 00 00 00 00 00 00 00 00 02 61 62"));
    EXPECT_EQ(must(GRPCFrame::unwrap(body)), (std::vector<std::string_view>{"", "ab"}));
    // Two good messages come first in each of these, yet one bad message at the end fails the
    // whole body.
    EXPECT_EQ(GRPCFrame::unwrap(body + hexBytes("00 00 00 00")), fail("gRPC: truncated message header"));
    EXPECT_EQ(GRPCFrame::unwrap(body + hexBytes("01 00 00 00 00")), fail("gRPC: compressed message (not requested)"));
    EXPECT_EQ(GRPCFrame::unwrap(body + hexBytes("00 FF FF FF FF 00")), fail("gRPC: truncated message"));
}

TEST(H2Frame, MasksTheReservedBitAndStripsPadding) {
    // The top bit of the stream and of the increment is reserved and must go out as 0, so
    // 0x80000001 is written as 1.
    EXPECT_EQ(H2Frame::windowUpdate(0x8000'0001, 0x8000'0002).encoded(),
              hexBytes("00 00 04 08 00 00 00 00 01 00 00 00 02"));
    const H2Frame::Header header = H2Frame::header(hexBytes("FF 00 01 0B 05 FF FF FF FF"));
    EXPECT_EQ(header.length, 0xFF0001U);
    EXPECT_EQ(header.stream, 0x7FFF'FFFFU);

    // The first byte gives the amount of padding at the end: 03 takes off three bytes and leaves
    // "AB". Padding longer than the rest, as in FF 41, gives no data instead of a negative length.
    const std::pair<const char*, const char*> padded[] = {
        {"03 41 42 00 00 00", "AB"}, {"00 41", "A"}, {"01 00", ""}, {"FF 41", ""}, {"", ""}};
    for (const auto& [payload, data] : padded)
        EXPECT_EQ((H2Frame{.flags = H2Frame::padded, .payload = hexBytes(payload)}.dataPayload()), data) << payload;
}

TEST(HPACK, WritesLongLengthsAfterAFullPrefix) {
    // Lengths up to 126 fit into the 7-bit prefix. From 127 the prefix is full and the remainder
    // follows in groups of seven bits: 200 - 127 = 73 is 49, and 300 - 127 = 173 is AD 01.
    for (const auto& [length, prefix] : {std::pair(126, "7E"), {127, "7F 00"}, {200, "7F 49"}, {300, "7F AD 01"}}) {
        const std::string value(length, 'v');
        EXPECT_EQ(HPACK::encode({{"n", value}}), hexBytes("00 01 6E") + hexBytes(prefix) + value);
    }
}

TEST(HPACK, WritesAScriptingCallsHeadersInOrder) {
    // Each header is 00, the name's length and name, the value's length and value.
    const std::string expected = hexBytes("00 07") + ":method" + hexBytes("04") + "POST" + //
                                 hexBytes("00 07") + ":scheme" + hexBytes("04") + "http" + //
                                 hexBytes("00 05") + ":path" + hexBytes("1A") + "/ptsl.PTSL/SendGrpcRequest" +
                                 hexBytes("00 0A") + ":authority" + hexBytes("0F") + "localhost:31416" + //
                                 hexBytes("00 0C") + "content-type" + hexBytes("10") + "application/grpc" +
                                 hexBytes("00 02") + "te" + hexBytes("08") + "trailers" + //
                                 hexBytes("00 0A") + "user-agent" + hexBytes("08") + "Quillmar";
    // HTTP/2 wants the names that begin with a colon ahead of the others, so the order matters as
    // much as the content.
    EXPECT_EQ(HPACK::ptslRequest("localhost:31416"), expected);
}

TEST(PTSLBody, IsWrittenInAscii) {
    // Everything outside printable ASCII is escaped, including 7F, which JSON would allow as it
    // is. The emoji lies above U+FFFF and takes a surrogate pair.
    EXPECT_EQ(PTSLBody::registerBody("\"A\\\t\x01\x7F", "é😀"),
              R"({"company_name": "\"A\\\t\u0001\u007f", "application_name": "\u00e9\ud83d\ude00"})");
    EXPECT_EQ(PTSLBody::sessionInfo.size(), 380U);
}

TEST(PTSLReply, TakesOnlyNumbersThatFit) {
    // The first number is 2^53 + 1, which a double can't hold, so the text must be read as an
    // integer. Fractions are cut towards zero, and what is no number or doesn't fit gives 0.
    const std::pair<const char*, std::int64_t> samples[] = {{R"("9007199254740993")", 9007199254740993},
                                                            {R"("-12.9")", -12},
                                                            {"12.9", 12},
                                                            {R"("nan")", 0},
                                                            {R"("1e30")", 0},
                                                            {"1e30", 0},
                                                            {R"("x")", 0},
                                                            {"true", 0},
                                                            {"null", 0}};
    for (const auto& [value, sample] : samples)
        EXPECT_EQ(PTSLReply::sample(json(value)), sample) << value;

    // A minor number that doesn't fit counts as 0, but a major version given as text means no
    // version at all.
    EXPECT_EQ(PTSLReply::version(json(R"({"version": 2025, "version_minor": 1e30, "version_revision": 2})")),
              (PTSLVersion{2025, 0, 2}));
    EXPECT_EQ(PTSLReply::version(json(R"({"version": "2025"})")), std::nullopt);
    EXPECT_EQ(PTSLReply::movieTotal(json(R"({"stats": {"total": 7}})")), 7);
    EXPECT_EQ(PTSLReply::movieTotal(json(R"({"stats": {"total": 1e30}})")), std::nullopt);
    // A pagination member, even an empty one, keeps the total in stats from being used.
    EXPECT_EQ(PTSLReply::movieTotal(json(R"({"pagination_response": {}, "stats": {"total": 7}})")), std::nullopt);
}

TEST(PTSLReply, ToleratesMissingMembers) {
    EXPECT_EQ(PTSLReply::movies(json(R"({"file_locations": [{"info": {"is_online": true}}, {"path": "a"}]})")),
              json(R"([{"path": "", "online": true}, {"path": "a", "online": false}])"));
    // One entry that isn't an object empties the whole list.
    EXPECT_EQ(PTSLReply::movies(json(R"({"file_locations": [{"path": "a"}, 1]})")), Json::array());
    EXPECT_EQ(PTSLReply::sessionPath(json(R"({"session_path": "/a.ptx"})")), "/a.ptx");
    // An empty path counts as no session path.
    EXPECT_EQ(PTSLReply::sessionPath(json(R"({"session_path": {"path": ""}})")), std::nullopt);
    // A 0 is read as false, while a missing member stays unknown and is not taken for false.
    EXPECT_EQ(PTSLReply::linkTrack(json(R"({"edit_mode_options": {"link_track_and_edit_selection": 0}})")), false);
    EXPECT_EQ(PTSLReply::linkTrack(json(R"({"edit_mode_options": {}})")), std::nullopt);
}

} // namespace
} // namespace qm::testing
