/*
 * Drives an HTTP/2 client connection over an in-memory wire: the peer's frames are queued as bytes
 * before a call, and the bytes that the client writes are collected for exact comparison. Reads
 * hand out tiny pieces and move a manual clock, so frames arrive split and deadlines pass without
 * real waiting. The calls of one test share a connection, so stream ids (1, then 3), the peer's
 * settings and unread bytes carry over from one call to the next.
 */
#include "QMPlatform/protools/H2Connection.h"

#include "QMCore/protools/HPACK.h"
#include "QMHost/manual/ManualScheduler.h"
#include "tests/support/HexBytes.h"
#include "tests/support/Must.h"

#include <gtest/gtest.h>

#include <utility>

namespace qm::testing {
namespace {

using Kind = H2Frame::Kind;
using host::TcpFailure;

/// The bytes of both directions. Reading takes a millisecond and gives three bytes at most.
struct Wire final : host::TcpConnector {
    struct End final : host::TcpConnection {
        explicit End(Wire& wire) : wire(wire) {}

        Result<void, TcpFailure> write(std::string_view bytes, double) override {
            // A set failure is returned before anything is recorded, so a refused write leaves no
            // trace in the sent bytes.
            if (wire.writeFailure)
                return failWith(*wire.writeFailure);
            wire.sent += bytes;
            return {};
        }
        Result<std::size_t, TcpFailure> readSome(char* buffer, std::size_t count, double) override {
            // An empty queue fails at once instead of waiting, so a call without a full answer
            // ends with whatever failure the test has set.
            if (wire.incoming.empty())
                return failWith(wire.readFailure);
            // Time moves only here. With a deadline one second ahead, a call gets about 1000
            // reads, or 3000 bytes.
            wire.clock.sleep(0.001);
            // A frame's nine-byte header thus takes three reads at least, so the connection has to
            // piece frames together.
            const std::size_t taken = wire.incoming.copy(buffer, std::min<std::size_t>(count, 3));
            wire.incoming.erase(0, taken);
            return taken;
        }

        Wire& wire;
    };

    Result<std::unique_ptr<host::TcpConnection>, Failure> connect(const std::string&, std::uint16_t, double) override {
        return std::make_unique<End>(*this);
    }

    host::ManualScheduler clock;
    std::string sent;
    std::string incoming;
    TcpFailure readFailure;
    std::optional<TcpFailure> writeFailure;
};

std::string encoded(const std::vector<H2Frame>& frames) {
    std::string bytes;
    for (const H2Frame& frame : frames)
        bytes += frame.encoded();
    return bytes;
}

// The request's opening frame as the client should send it. It lacks the end-of-stream flag
// because the message follows in a data frame.
H2Frame headers(std::uint32_t stream) {
    return {Kind::headers, H2Frame::endHeaders, stream, HPACK::ptslRequest("localhost:31416")};
}

H2Frame lastData(std::uint32_t stream, std::string payload = {}) {
    return {Kind::data, H2Frame::endStream, stream, std::move(payload)};
}

struct H2ConnectionTest : ::testing::Test {
    // Only the sent bytes are cleared, so a comparison covers this call alone. The answer is
    // appended to bytes that an earlier call left unread. The deadline is a point on the wire's
    // clock, not a duration.
    WireResult<std::string> call(const std::vector<H2Frame>& answer, std::string_view message = "ask") {
        wire.sent.clear();
        wire.incoming += encoded(answer);
        return connection.unary(message, wire.clock.uptime() + 1);
    }

    // The connection holds on to the wire and its clock, so the wire must be declared first.
    Wire wire;
    H2Connection connection = must(H2Connection::open(wire, wire.clock, "localhost", 31416, 15));
};

TEST_F(H2ConnectionTest, StartsWithItsSettingsAndALargeWindow) {
    // After the preface comes a 12-byte settings frame: push (2) off, and the stream window (4) at
    // 0x01000000, or 16,777,216. The window update then adds 0xFF0001, or 16,711,681, to the
    // connection's initial 65,535, which gives the same total.
    EXPECT_EQ(wire.sent, "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n" +
                             hexBytes("00 00 0C 04 00 00 00 00 00 00 02 00 00 00 00 00 04 01 00 00 00 "
                                      "00 00 04 08 00 00 00 00 00 00 FF 00 01"));
}

TEST_F(H2ConnectionTest, AnswersWhatThePeerAwaitsAndIgnoresTheRest) {
    const H2Frame settingsAck{Kind::settings, H2Frame::ack};
    // The padded frame's first byte says that one byte of padding follows the "A". The header
    // block "dropped" isn't valid text for a reply, and the frames for stream 3 and of kind 99
    // must not end or alter the call on stream 1.
    EXPECT_EQ(call({H2Frame::settings({}),
                    settingsAck,
                    {Kind::ping, 0, 7, "12345678"},
                    {Kind::ping, H2Frame::ack, 0, "87654321"},
                    lastData(3, "other"),
                    {Kind::headers, H2Frame::endStream, 3},
                    {Kind::rstStream, 0, 3},
                    {static_cast<Kind>(99), H2Frame::endStream, 1, "?"},
                    {Kind::headers, H2Frame::endHeaders, 1, "dropped"},
                    {Kind::data, H2Frame::padded, 1, hexBytes("01 41 00")},
                    {Kind::data, 0, 1},
                    lastData(1, "BC")}),
              "ABC");
    // The ping is echoed on stream 0 although it came on 7. Credit counts the whole padded
    // payload, so 3 bytes go back to the connection and to the stream for one byte of text. The
    // empty frame earns none, and the last frame's 2 bytes are credited to the connection only,
    // since its stream has ended.
    EXPECT_EQ(wire.sent, encoded({headers(1),
                                  lastData(1, "ask"),
                                  settingsAck,
                                  {Kind::ping, H2Frame::ack, 0, "12345678"},
                                  H2Frame::windowUpdate(0, 3),
                                  H2Frame::windowUpdate(1, 3),
                                  H2Frame::windowUpdate(0, 2)}));
}

TEST_F(H2ConnectionTest, CutsRequestsAtThePeersFrameSizeWhenThatIsValid) {
    const std::string message(40'000, 'm');
    const auto setting = [](std::uint32_t size) { return H2Frame::Setting{H2Frame::maxFrameSize, size}; };
    // The sizes allowed are 16,384 to 16,777,215, so 0, 16,383 and 1 << 24 are passed over and
    // 32,768 stays in force. The connection learns it while reading this first answer, hence the
    // second call.
    must(call({H2Frame::settings({setting(32'768), setting(0), setting(16'383), setting(1 << 24)}), lastData(1)}));
    must(call({lastData(3)}, message));
    // The 40,000 bytes go out as 32,768 and 7,232, and only the second piece ends the stream.
    EXPECT_TRUE(
        wire.sent ==
        encoded({headers(3), {Kind::data, 0, 3, message.substr(0, 32'768)}, lastData(3, message.substr(32'768))}));
}

TEST_F(H2ConnectionTest, GivesUpOnAPeerThatTalksWithoutAnswering) {
    // At 13 bytes a frame the queue holds 13,000 bytes, over four seconds of reading, so the
    // deadline must be checked even while bytes keep coming.
    EXPECT_EQ(call(std::vector(1000, H2Frame::windowUpdate(0, 1))), fail("timed out"));
    EXPECT_FALSE(wire.incoming.empty());
}

TEST_F(H2ConnectionTest, WordsTheSocketsFailures) {
    wire.readFailure = {TcpFailure::Kind::transferFailed, 54};
    EXPECT_EQ(call({}), fail("read failed (errno 54)"));
    wire.readFailure = {TcpFailure::Kind::waitFailed, 12};
    // That this call reports the new failure shows that the earlier one didn't close the
    // connection. Only the GOAWAY below does, after which a call says "not connected".
    EXPECT_EQ(call({}), fail("poll failed (errno 12)"));
    wire.writeFailure = {TcpFailure::Kind::transferFailed, 32};
    EXPECT_EQ(call({}), fail("connection closed while sending (errno 32)"));
    wire.writeFailure.reset();
    EXPECT_EQ(call({{Kind::goAway}}), fail("Pro Tools ended the connection (GOAWAY)"));
    EXPECT_EQ(call({}), fail("not connected"));
}

} // namespace
} // namespace qm::testing
