#include "QMHost/linux/peers/PeerChannel.h"

#include "QMCore/support/Numbers.h"
#include "QMHost/portable/SystemClock.h"
#include "QMHost/portable/SystemError.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>

namespace qm::host {

namespace {

constexpr std::size_t longestAnswer = 1 << 20;
constexpr double longestWait = 86'400;

} // namespace

std::optional<Json> PeerChannel::exchange(Json message, double deadline) {
    // Half a message would spoil the next one.
    broken = !send(message.set("id", ++lastID).dump() + '\n', deadline);
    while (!broken && receive(deadline)) {
        if (std::optional<Json> answer = takeAnswer())
            return answer;
        if (clock.uptime() >= deadline)
            break;
    }
    return std::nullopt;
}

bool PeerChannel::isClosed() const {
    return waitFor(POLLRDHUP, 0);
}

bool PeerChannel::send(std::string_view bytes, double deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket.descriptor.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0)
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        else if (errno != EAGAIN || !waitFor(POLLOUT, deadline))
            return false;
    }
    return true;
}

bool PeerChannel::receive(double deadline) {
    if (!waitFor(POLLIN, deadline))
        return false;
    std::array<char, 16384> bytes;
    const ssize_t count = recv(socket.descriptor.get(), bytes.data(), bytes.size(), 0);
    broken = count <= 0 || received.size() > longestAnswer;
    if (!broken)
        received.append(bytes.data(), static_cast<std::size_t>(count));
    return !broken;
}

std::optional<Json> PeerChannel::takeAnswer() {
    for (std::size_t end = received.find('\n'); end != std::string::npos; end = received.find('\n')) {
        Result<Json> answer = Json::parse(std::string_view(received).substr(0, end));
        received.erase(0, end + 1);
        if (answer && (*answer)["id"].as<std::int64_t>() == lastID)
            return std::move(*answer);
    }
    return std::nullopt;
}

bool PeerChannel::waitFor(short events, double deadline) const {
    pollfd waiting{socket.descriptor.get(), events};
    const auto wait = [&] {
        const timespec left = toTimespec(clamped(deadline - clock.uptime(), 0, longestWait));
        return ppoll(&waiting, 1, &left, nullptr);
    };
    return uninterrupted(wait) > 0;
}

} // namespace qm::host
