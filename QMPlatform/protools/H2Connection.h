#pragma once

#include "QMCore/protools/H2Frame.h"
#include "QMCore/protools/PTSLWireError.h"
#include "QMHost/Clock.h"
#include "QMHost/TcpConnector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qm {

/// The smallest HTTP/2 client that can make unary gRPC calls: cleartext, one call at a time, each on a new stream.
/// It has no thread and keeps no bytes between calls. Its owner serialises its use and drops it after any failure.
class H2Connection {
public:
    /// The description of a call whose deadline passed.
    static constexpr std::string_view timedOut = "timed out";

    /// Connects and sends the connection's start. The time-out bounds only that.
    static WireResult<H2Connection> open(host::TcpConnector& network, const host::Clock& clock, const std::string& host,
                                         std::uint16_t port, double timeout);

    /// Sends a gRPC-framed message and gives the response's body, still framed. The deadline is an uptime.
    WireResult<std::string> unary(std::string_view message, double deadline);
    /// Whether its stream ids have run out, so that the next call needs a new connection.
    bool exhausted() const { return nextStream > H2Frame::lastStream; }

private:
    struct Call {
        std::uint32_t stream = 0;
        double deadline = 0;
        std::string body = {};
        bool ended = false;
    };

    H2Connection(std::unique_ptr<host::TcpConnection> socket, const host::Clock& clock, std::string_view authority);

    std::string requestFrames(std::string_view message, std::uint32_t stream) const;
    WireResult<> handle(const H2Frame& frame, Call& call);
    WireResult<> takeData(const H2Frame& frame, Call& call);
    WireResult<> takeSettings(const H2Frame& frame, double deadline);
    WireResult<H2Frame> readFrame(double deadline);
    WireResult<std::string> read(std::size_t count, double deadline);
    WireResult<> write(std::string_view bytes, double deadline);

    /// Null once the peer has ended the connection.
    std::unique_ptr<host::TcpConnection> socket;
    const host::Clock& clock;
    std::string requestHeaders;
    std::uint32_t nextStream = 1;
    std::size_t peerMaxFrame;
};

} // namespace qm
