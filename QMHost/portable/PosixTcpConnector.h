/*
 * Declares the TCP connector over POSIX sockets, which adds no state of its own between calls.
 */
#pragma once

#include "QMHost/TcpConnector.h"

namespace qm::host {

class PosixTcpConnector final : public TcpConnector {
public:
    Result<std::unique_ptr<TcpConnection>, Failure> connect(const std::string& host, std::uint16_t port,
                                                            double timeout) override;
};

} // namespace qm::host
