#pragma once

#include "QMCore/support/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qm::host {

struct TcpFailure {
    enum class Kind { timedOut, closedByPeer, waitFailed, transferFailed };

    Kind kind = Kind::timedOut;
    /// The error number of the last two kinds; see Posix.h.
    int posix = 0;
};

/// A connected socket that sends small writes at once and is closed when it is let go. One thread at a time.
class TcpConnection {
public:
    virtual ~TcpConnection() = default;

    /// Writes all of it, waiting at most that long for a peer that has stopped reading.
    virtual Result<void, TcpFailure> write(std::string_view bytes, double timeout) = 0;
    /// Waits at most that long for bytes, and gives the count of those that came: from one to `count`.
    virtual Result<std::size_t, TcpFailure> readSome(char* buffer, std::size_t count, double timeout) = 0;
};

/// Any thread may use it.
class TcpConnector {
public:
    enum class Failure { unresolved, noSocket, notAnswering };

    virtual ~TcpConnector() = default;

    /// Tries the host's addresses in turn, each for at most `timeout`.
    virtual Result<std::unique_ptr<TcpConnection>, Failure> connect(const std::string& host, std::uint16_t port,
                                                                    double timeout) = 0;
};

} // namespace qm::host
