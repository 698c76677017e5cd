/*
 * Checks that NativePTSLReader turns broken, silent or flooding answers into exact error texts and
 * works again afterwards. A BarePeer sends prepared bytes to one client for each call of say, on a
 * thread of its own; data and answer build those bytes. sessionName joins the two sides and
 * returns either the name or the error text, and recovers repeats it on the same reader with a
 * flawless conversation.
 */
#include "QMCore/protools/GRPCFrame.h"
#include "QMHost/portable/PosixTcpConnector.h"
#include "QMHost/portable/SystemClock.h"
#include "QMPlatform/protools/NativePTSLReader.h"
#include "tests/support/HexBytes.h"
#include "tests/support/Waiting.h"

#include <arpa/inet.h>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

// A real gRPC server can't be made to break the protocol, so these peers are bare sockets.
namespace qm::testing {
namespace {

using Kind = H2Frame::Kind;

// The port is bound from construction on, but connections are refused until say starts to listen.
// One call of say serves one connection.
class BarePeer {
public:
    enum class Then { hangUp, staySilent, repeatWithoutReading };

    /// Holds a port without listening on it yet.
    BarePeer() {
        // The port is left at zero, so the system picks a free one, and getsockname then tells
        // which.
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~BarePeer() { ::close(listener); }

    /// Says the bytes to the next client, and is done when that client has gone.
    std::future<void> say(std::string bytes, Then then) const {
        ::listen(listener, 1);
        // The thread uses this object. The future of std::async waits for its thread when
        // destroyed, so a caller that lets it go before the peer keeps the listener open long
        // enough.
        return std::async(std::launch::async, [this, bytes = std::move(bytes), then] {
            const int client = ::accept(listener, nullptr, nullptr);
            // Sends once, or again and again until the client is gone and send fails. MSG_NOSIGNAL
            // turns that failure into a return value instead of a signal that would end the
            // process.
            while (::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0 &&
                   then == Then::repeatWithoutReading) {
            }
            // Closes the sending side alone. The client sees the end of the stream, while its
            // requests are still read below; closing with unread data could reset the connection
            // and lose the bytes just sent.
            if (then == Then::hangUp)
                ::shutdown(client, SHUT_WR);
            for (char ignored[4096]; ::read(client, ignored, sizeof ignored) > 0;) {
            }
            ::close(client);
        });
    }

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::uint16_t port = 0;
};

// The endStream flag makes one data frame a complete answer, with no headers frame before it.
std::string data(std::uint32_t stream, std::string body) {
    return H2Frame{Kind::data, H2Frame::endStream, stream, std::move(body)}.encoded();
}

std::string answer(std::uint32_t stream, std::string json, std::int32_t status = PTSLResponse::completed) {
    return data(stream, GRPCFrame::wrap(PTSLResponse{.status = status, .bodyJSON = std::move(json)}.encoded()));
}

// A client's HTTP/2 streams have odd numbers, so registration is on 1, the version on 3 and the
// command under test on 5. The answers are sent without waiting for the requests.
const std::string greeted = answer(1, R"({"session_id": "S"})") + answer(3, R"({"version": 2025})");

struct HostilePeerTest : ::testing::Test {
    std::string sessionName(NativePTSLReader& asked, std::string bytes, BarePeer::Then then = BarePeer::Then::hangUp) {
        // Must come before the read, since this call starts the listening. At the return its
        // destructor waits for the peer's thread.
        const auto said = peer.say(std::move(bytes), then);
        const auto name = asked.readSessionName();
        // After a time-out the reader must hang up by itself, or the peer never ends.
        if (name || !name.error().description.ends_with(H2Connection::timedOut))
            asked.shutdown();
        // A successful read without a name gives "none", which keeps it apart from an error's
        // text.
        return name ? name->value_or("none") : name.error().description;
    }
    bool recovers(NativePTSLReader& asked) {
        return sessionName(asked, greeted + answer(5, R"({"session_name": "Reel"})")) == "Reel";
    }

    BarePeer peer;
    host::PosixTcpConnector network;
    host::SystemClock clock;
    // Needs the peer's port, so peer has to be declared above.
    NativePTSLReader reader{network, clock, {.port = peer.port, .timeout = patience}};
};

TEST_F(HostilePeerTest, SaysWhenNobodyListens) {
    EXPECT_EQ(reader.readSend().error().description,
              fmt::format("Pro Tools isn't answering on localhost:{} (is it open?)", peer.port));
    EXPECT_TRUE(recovers(reader));
    EXPECT_EQ(NativePTSLReader(network, clock, {.host = ""}).readSend().error().description, "can't resolve ");
}

TEST_F(HostilePeerTest, NamesEachBrokenAnswerAndStartsFresh) {
    const std::string closed = ": Pro Tools closed the connection";
    // How much of the greeting is sent decides which command fails: nothing stops
    // registerConnection, one answer gets as far as getPTSLVersion, and greeted reaches
    // getSessionName. The substr(0, 4) applies to the last answer alone and cuts it inside its
    // nine-byte frame header.
    const std::pair<std::string, std::string> cases[] = {
        {"", "registerConnection" + closed},
        {answer(1, "{}"), "getPTSLVersion" + closed},
        {greeted + answer(5, "{}").substr(0, 4), "getSessionName" + closed},
        {greeted + hexBytes("FF FF FF 00 01 00 00 00 05 00"), "getSessionName" + closed},
        {"HTTP/1.1 400 Bad Request\r\n\r\n", "registerConnection" + closed},
        {greeted + H2Frame{Kind::rstStream, 0, 5}.encoded(), "getSessionName: Pro Tools reset the request"},
        {greeted + H2Frame{Kind::goAway}.encoded(), "getSessionName: Pro Tools ended the connection (GOAWAY)"},
        {greeted + H2Frame{Kind::headers, H2Frame::endStream, 5}.encoded(),
         "getSessionName: Pro Tools answered with no message (gRPC error)"},
        {greeted + data(5, hexBytes("00 00 00 01 00")), "gRPC: truncated message"},
        {greeted + data(5, GRPCFrame::wrap("\x12\x7F")), "protobuf: truncated field 2"},
        {greeted + answer(5, "[]"), "getSessionName: the answer isn't a JSON object"},
        {greeted + answer(5, "{"), Json::parse("{").error().description},
        {greeted + answer(5, "", 99), "getSessionName: status 99 "},
        {H2Frame::settings({{H2Frame::maxFrameSize, 0}}).encoded() + greeted + answer(5, ""), "none"},
    };
    for (const auto& [bytes, outcome] : cases) {
        EXPECT_EQ(sessionName(reader, bytes), outcome);
        // The same reader serves all cases, so leftovers of one broken connection would show up
        // here.
        EXPECT_TRUE(recovers(reader)) << outcome;
    }
}

TEST_F(HostilePeerTest, GivesUpOnSilenceAndOnAFloodInTime) {
    NativePTSLReader hasty(network, clock, {.port = peer.port, .timeout = 0.5});
    // Twelve bytes are a whole frame header of nine and three bytes of its body, so the reader
    // waits for the rest. The flood keeps data arriving, which must not extend the time allowed.
    const std::pair<std::string, BarePeer::Then> cases[] = {
        {"", BarePeer::Then::staySilent},
        {answer(1, "{}").substr(0, 12), BarePeer::Then::staySilent},
        {H2Frame{Kind::ping, 0, 0, std::string(1 << 20, 'p')}.encoded(), BarePeer::Then::repeatWithoutReading},
    };
    for (const auto& [bytes, then] : cases) {
        EXPECT_EQ(sessionName(hasty, bytes, then), "registerConnection: timed out");
        // Half a second may be too short even for a good conversation on a busy machine, so it is
        // tried again, with a new say each time.
        EXPECT_TRUE(eventually([&] { return recovers(hasty); }));
    }
}

} // namespace
} // namespace qm::testing
