/*
 * Exchanges JSON messages, one to a line, over a non-blocking socket. exchange() numbers the
 * messages, sends them together and then reads until each has its answer, the deadline passes or
 * the channel breaks. Bytes of an unfinished line stay in `received` for the next read, even
 * across exchanges. Deadlines are uptimes of the channel's clock, not durations.
 */
#include "QMHost/linux/peers/PeerChannel.h"

#include "QMCore/support/Numbers.h"
#include "QMHost/portable/SystemClock.h"
#include "QMHost/portable/SystemError.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>

namespace qm::host {

namespace {

// Limits the unfinished line in `received`, as takeAnswers() removes the whole ones. It is tested
// before a read is added, so the buffer can exceed it by one read.
constexpr std::size_t longestAnswer = 1 << 20;
constexpr double longestWait = 86'400;

} // namespace

std::vector<Json> PeerChannel::exchange(std::vector<Json> messages, double deadline) {
    std::string lines;
    for (Json& message : messages)
        lines += message.set("id", ++lastID).dump() + '\n';
    // Half a message would spoil the next one.
    broken = !send(lines, deadline);
    std::vector<Json> answers(messages.size());
    while (!broken && receive(deadline)) {
        takeAnswers(answers);
        // The clock is checked here as well, because waitFor() still succeeds after the deadline
        // when bytes are ready, and a peer that keeps sending would hold the loop.
        if (std::ranges::none_of(answers, &Json::isNull) || clock.uptime() >= deadline)
            break;
    }
    return answers;
}

bool PeerChannel::isClosed() const {
    // A deadline of 0 is long past, so this asks without waiting.
    return waitFor(POLLRDHUP, 0);
}

bool PeerChannel::send(std::string_view bytes, double deadline) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed connection into an error; a SIGPIPE could end the process. A
        // partial send just goes round again with the rest.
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

void PeerChannel::takeAnswers(std::vector<Json>& answers) {
    // With lastID at 8 and three answers wanted, the numbers are 6 to 8, and answer 7 goes to
    // place 1. A late answer 5 is dropped, as is an unreadable line, which counts as 0.
    const std::int64_t firstID = lastID - std::ssize(answers) + 1;
    for (std::size_t end = received.find('\n'); end != std::string::npos; end = received.find('\n')) {
        Json answer = Json::parse(std::string_view(received).substr(0, end)).value_or(Json());
        received.erase(0, end + 1);
        if (const std::int64_t id = answer["id"].as<std::int64_t>().value_or(0); id >= firstID && id <= lastID)
            answers[static_cast<std::size_t>(id - firstID)] = std::move(answer);
    }
}

bool PeerChannel::waitFor(short events, double deadline) const {
    pollfd waiting{socket.descriptor.get(), events};
    const auto wait = [&] {
        // Worked out anew for each attempt, so an interrupted wait doesn't start over. The clamp
        // matters because ppoll refuses a negative time.
        const timespec left = toTimespec(clamped(deadline - clock.uptime(), 0, longestWait));
        return ppoll(&waiting, 1, &left, nullptr);
    };
    return uninterrupted(wait) > 0;
}

} // namespace qm::host
