/*
 * Carries one gRPC call at a time over cleartext HTTP/2. Opening connects and sends the preface,
 * settings and window credit; a call then writes its frames and reads others until its stream
 * ends. What arrives in between is dealt with on the way: settings and pings are answered, data is
 * gathered and its credit returned. The stream counter and the peer's frame limit last from call
 * to call, while a Call holds what belongs to one. Deadlines are uptimes of the same clock.
 */
#include "QMPlatform/protools/H2Connection.h"

#include "QMCore/protools/HPACK.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm {
namespace {

using Kind = H2Frame::Kind;

constexpr double longestConnect = 5;
/// The range in which HTTP/2 lets a peer choose its frame size.
constexpr std::uint32_t smallestMaxFrame = 16'384;
constexpr std::uint32_t largestMaxFrame = 16'777'215;
constexpr std::uint32_t defaultWindow = 65'535;
/// With credit returned for every frame, no answer is ever held back by flow control.
constexpr std::uint32_t receiveWindow = 16'777'216;

std::string connectionStart() {
    // The initial window setting reaches only streams, never the connection's own window, so an
    // update on stream 0 raises that one from 65,535 by 16,711,681 to 16,777,216.
    return std::string(H2Frame::preface) +
           H2Frame::settings({{H2Frame::enablePush, 0}, {H2Frame::initialWindowSize, receiveWindow}}).encoded() +
           H2Frame::windowUpdate(0, receiveWindow - defaultWindow).encoded();
}

std::string connectWords(host::TcpConnector::Failure failure, std::string_view host, std::string_view authority) {
    switch (failure) {
    case host::TcpConnector::Failure::unresolved:
        return fmt::format("can't resolve {}", host);
    case host::TcpConnector::Failure::noSocket:
        return "no address";
    case host::TcpConnector::Failure::notAnswering:
        break;
    }
    return fmt::format("Pro Tools isn't answering on {} (is it open?)", authority);
}

/// `transferFailed` is how the failure of the read or write itself is worded.
PTSLWireError wireError(host::TcpFailure failure, std::string_view transferFailed) {
    switch (failure.kind) {
    case host::TcpFailure::Kind::timedOut:
        return {std::string(H2Connection::timedOut)};
    case host::TcpFailure::Kind::closedByPeer:
        return {"Pro Tools closed the connection"};
    case host::TcpFailure::Kind::waitFailed:
        return {fmt::format("poll failed (errno {})", failure.posix)};
    case host::TcpFailure::Kind::transferFailed:
        break;
    }
    return {fmt::format("{} (errno {})", transferFailed, failure.posix)};
}

} // namespace

H2Connection::H2Connection(std::unique_ptr<host::TcpConnection> socket, const host::Clock& clock,
                           std::string_view authority)
    : socket(std::move(socket)), clock(clock), requestHeaders(HPACK::ptslRequest(authority)),
      peerMaxFrame(smallestMaxFrame) {}

WireResult<H2Connection> H2Connection::open(host::TcpConnector& network, const host::Clock& clock,
                                            const std::string& host, std::uint16_t port, double timeout) {
    const std::string authority = fmt::format("{}:{}", host, port);
    // With a time-out of 15 the connect gets 5 seconds, with one of 3 it gets 3. The write's
    // allowance below starts afresh after it.
    auto socket = network.connect(host, port, std::min(longestConnect, timeout));
    if (!socket)
        return fail(connectWords(socket.error(), host, authority));
    H2Connection connection(std::move(*socket), clock, authority);
    if (const auto started = connection.write(connectionStart(), clock.uptime() + timeout); !started)
        return failWith(started.error());
    return connection;
}

WireResult<std::string> H2Connection::unary(std::string_view message, double deadline) {
    if (!socket)
        return fail("not connected");
    Call call{.stream = nextStream, .deadline = deadline};
    // Client streams have odd ids that can't be used twice: 1, 3, 5. The step comes before
    // anything is sent, so a failed call uses up its id too.
    nextStream += 2;

    WireResult<> going = write(requestFrames(message, call.stream), deadline);
    // A failed write skips the loop and a failed read or handler ends it, so a body is given only
    // when its stream ended without an error.
    while (going && !call.ended)
        going = readFrame(deadline).and_then([&](const H2Frame& frame) { return handle(frame, call); });
    if (!going)
        return failWith(going.error());
    return std::move(call.body);
}

/// The peer's send window goes unwatched: requests are a few hundred bytes, far below its smallest.
std::string H2Connection::requestFrames(std::string_view message, std::uint32_t stream) const {
    std::string frames = H2Frame{Kind::headers, H2Frame::endHeaders, stream, requestHeaders}.encoded();
    // Leaves the last part for the frame that ends the stream. At a limit of 16,384, a message of
    // 40,000 bytes goes as 16,384, 16,384 and 7,232; one of exactly 16,384 goes in a single frame,
    // and an empty one still gets its ending frame.
    for (; message.size() > peerMaxFrame; message.remove_prefix(peerMaxFrame))
        frames += H2Frame{Kind::data, 0, stream, std::string(message.substr(0, peerMaxFrame))}.encoded();
    return frames + H2Frame{Kind::data, H2Frame::endStream, stream, std::string(message)}.encoded();
}

WireResult<> H2Connection::handle(const H2Frame& frame, Call& call) {
    // Settings, pings and GOAWAY belong to stream 0, so they must be dealt with before the stream
    // test below, which would pass over them.
    if (frame.type == Kind::settings && !frame.has(H2Frame::ack))
        return takeSettings(frame, call.deadline);
    if (frame.type == Kind::ping && !frame.has(H2Frame::ack))
        return write(H2Frame{Kind::ping, H2Frame::ack, 0, frame.payload}.encoded(), call.deadline);
    if (frame.type == Kind::goAway) {
        // Without a socket, the next unary() fails at once with "not connected".
        socket.reset();
        return fail("Pro Tools ended the connection (GOAWAY)");
    }

    if (frame.stream != call.stream)
        return {};
    if (frame.type == Kind::data)
        return takeData(frame, call);
    if (frame.type == Kind::rstStream)
        return fail("Pro Tools reset the request");
    // A response's opening headers lack the flag and leave the loop running; its trailers carry
    // it. An answer of headers alone ends here with an empty body.
    call.ended = frame.type == Kind::headers && frame.has(H2Frame::endStream);
    return {};
}

WireResult<> H2Connection::takeData(const H2Frame& frame, Call& call) {
    call.body += frame.dataPayload();
    call.ended = frame.has(H2Frame::endStream);
    // HTTP/2 forbids a window update of 0, so an empty frame returns no credit.
    if (frame.payload.empty())
        return {};
    // Flow control counts the whole payload, padding included, so the credit goes by its size and
    // not by what was added to the body.
    const auto used = static_cast<std::uint32_t>(frame.payload.size());
    std::string credit = H2Frame::windowUpdate(0, used).encoded();
    // An ended stream gets no more data, so only the connection needs its credit back.
    if (!call.ended)
        credit += H2Frame::windowUpdate(call.stream, used).encoded();
    return write(credit, call.deadline);
}

WireResult<> H2Connection::takeSettings(const H2Frame& frame, double deadline) {
    // A value out of range leaves the former limit in place; the ack goes out either way.
    for (const auto& [id, value] : frame.settingEntries())
        if (id == H2Frame::maxFrameSize && value >= smallestMaxFrame && value <= largestMaxFrame)
            peerMaxFrame = value;
    return write(H2Frame{Kind::settings, H2Frame::ack}.encoded(), deadline);
}

WireResult<H2Frame> H2Connection::readFrame(double deadline) {
    const auto header = read(H2Frame::headerSize, deadline).map(H2Frame::header);
    if (!header)
        return failWith(header.error());
    return read(header->length, deadline).map([&](std::string payload) {
        return H2Frame{header->type, header->flags, header->stream, std::move(payload)};
    });
}

WireResult<std::string> H2Connection::read(std::size_t count, double deadline) {
    // A header can claim 16 MB that never come, so room is made only as the bytes arrive.
    constexpr std::size_t step = 65'536;
    std::string bytes;
    for (std::size_t filled = 0; filled < count;) {
        // Room reaches at most 65,536 bytes past what has come: for a count of 100,000 it is
        // 65,536 at first, and 75,536 once 10,000 have arrived. The last round cuts it to the
        // count, so the string ends exactly full.
        bytes.resize(std::min(count, filled + step));
        // Worked out anew each round, so that bytes trickling in can't stretch the deadline.
        const double left = deadline - clock.uptime();
        if (left <= 0)
            return fail(std::string(timedOut));
        const auto got = socket->readSome(bytes.data() + filled, bytes.size() - filled, left);
        if (!got)
            return failWith(wireError(got.error(), "read failed"));
        filled += *got;
    }
    return bytes;
}

WireResult<> H2Connection::write(std::string_view bytes, double deadline) {
    if (const auto written = socket->write(bytes, deadline - clock.uptime()); !written)
        return failWith(wireError(written.error(), "connection closed while sending"));
    return {};
}

} // namespace qm
