/*
 * Looks up a host and opens a TCP connection to the first of its addresses that answers. The
 * connection's waits all go through waitFor, which polls the socket until a deadline on the steady
 * clock. write sends first and waits only when the socket takes no more. readSome serves callers
 * from a buffer and goes to the socket, by way of receive, only when that is used up. A connection
 * has no lock of its own.
 */
#include "QMHost/portable/PosixTcpConnector.h"

#include "QMCore/support/Numbers.h"
#include "QMHost/portable/Descriptor.h"
#include "QMHost/portable/SystemError.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>

namespace qm::host {
namespace {

using Kind = TcpFailure::Kind;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool worthRepeating(int error) {
    return error == EINTR || error == EAGAIN;
}

/// The socket never blocks, so that every wait has an end.
class PosixTcpConnection final : public TcpConnection {
public:
    // Without TCP_NODELAY the system may hold back a small write until earlier data has been
    // acknowledged.
    explicit PosixTcpConnection(int number) : socket(number) {
        const int on = 1;
        ::setsockopt(number, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    bool connect(const addrinfo& address, double timeout) {
        if (::connect(socket.get(), address.ai_addr, address.ai_addrlen) == 0)
            return true;
        // EINPROGRESS is the usual answer of a socket that doesn't block. It turns writable when
        // the attempt is over, whether it worked or not, so SO_ERROR has to tell which.
        if (errno != EINPROGRESS || !waitFor(POLLOUT, steadySeconds() + timeout))
            return false;
        int error = 0;
        socklen_t size = sizeof error;
        return ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }

    // The deadline covers the whole write: with a timeout of 5 seconds, a first wait of 3 leaves 2
    // for the rest. After a failure some of the bytes may already have been sent.
    Result<void, TcpFailure> write(std::string_view bytes, double timeout) override {
        const double deadline = steadySeconds() + timeout;
        while (!bytes.empty()) {
            const ssize_t sent = ::send(socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent >= 0)
                bytes.remove_prefix(static_cast<std::size_t>(sent));
            else if (!worthRepeating(errno))
                return failWith(TcpFailure{Kind::transferFailed, posixNumber(errno)});
            else if (const auto ready = waitFor(POLLOUT, deadline); !ready)
                return ready;
        }
        return {};
    }

    // May give fewer bytes than asked for. If 100 have arrived and `count` is 60, the first call
    // gives 60 and the second 40, without a system call or a wait.
    Result<std::size_t, TcpFailure> readSome(char* buffer, std::size_t count, double timeout) override {
        if (unread.empty())
            if (const auto received = receive(steadySeconds() + timeout); !received)
                return failWith(received.error());
        const std::size_t taken = unread.copy(buffer, count);
        unread.remove_prefix(taken);
        return taken;
    }

private:
    /// Takes all that has arrived, so that a caller's many small reads don't each cost a system call.
    Result<void, TcpFailure> receive(double deadline) {
        // A socket reported as ready may still have nothing to give. The wait is then repeated
        // with the same deadline.
        for (;;) {
            if (const auto ready = waitFor(POLLIN, deadline); !ready)
                return ready;
            const ssize_t got = ::recv(socket.get(), arrived.data(), arrived.size(), 0);
            if (got > 0) {
                // Points into `arrived`, which is filled again only when this view is empty.
                unread = {arrived.data(), static_cast<std::size_t>(got)};
                return {};
            }
            if (got == 0)
                return failWith(TcpFailure{Kind::closedByPeer});
            if (!worthRepeating(errno))
                return failWith(TcpFailure{Kind::transferFailed, posixNumber(errno)});
        }
    }

    Result<void, TcpFailure> waitFor(short event, double deadline) const {
        constexpr double longestWait = 3600;
        for (;;) {
            // A deadline that has passed still gets one look without waiting. The cap of an hour,
            // 3,600,000 ms, fits poll's int.
            const double left = clamped(deadline - steadySeconds(), 0, longestWait);
            pollfd watched{.fd = socket.get(), .events = event};
            // Rounded up, so that a rest of 0.2 ms waits 1 ms instead of spinning at 0.
            const int ready = ::poll(&watched, 1, static_cast<int>(std::ceil(left * 1000)));
            if (ready > 0)
                return {};
            if (ready == 0)
                return failWith(TcpFailure{Kind::timedOut});
            if (errno != EINTR)
                return failWith(TcpFailure{Kind::waitFailed, posixNumber(errno)});
        }
    }

    const Descriptor socket;
    std::array<char, 65'536> arrived{};
    std::string_view unread;
};

} // namespace

// The timeout counts for each address anew, and not for the look-up: three silent addresses at 5
// seconds each take 15.
Result<std::unique_ptr<TcpConnection>, TcpConnector::Failure>
PosixTcpConnector::connect(const std::string& host, std::uint16_t port, double timeout) {
    const addrinfo hints{.ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM, .ai_protocol = IPPROTO_TCP};
    addrinfo* first = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &first) != 0 || !first)
        return failWith(Failure::unresolved);
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(first, ::freeaddrinfo);

    // Stays so only if no address got a socket at all. One that got a socket but no connection
    // makes it notAnswering.
    Failure failure = Failure::noSocket;
    for (const addrinfo* address = first; address; address = address->ai_next) {
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
        // The system may lack this address's family, such as IPv6, while the next one works.
        if (socket < 0)
            continue;
        auto connection = std::make_unique<PosixTcpConnection>(socket);
        if (connection->connect(*address, timeout))
            return connection;
        failure = Failure::notAnswering;
    }
    return failWith(failure);
}

} // namespace qm::host
