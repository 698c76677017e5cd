/*
 * Turns each Accessibility call into JSON messages for the peer that owns the element, and the
 * answers back into values or error codes. Every operation ends in sendToEach(), which checks the
 * user's consent, borrows a channel for the element's process, exchanges the messages and returns
 * the channel. The mutex guards only the list of idle channels and isn't held during an exchange,
 * so a slow peer doesn't hold up calls to others.
 */
#include "QMHost/linux/peers/PeerAccessibility.h"

#include "QMCore/support/Collections.h"
#include "QMHost/linux/peers/PeerProtocol.h"

#include <algorithm>
#include <utility>

namespace qm::host {

namespace {

// The error code comes from another process, so it is checked before the cast: one that is
// missing, not a number, zero or out of AXError's range becomes a plain failure.
AXResult<Json> outcomeOf(const Json& answer) {
    if (!answer.has("error"))
        return answer["value"];
    const std::int64_t code = answer["error"].as<std::int64_t>().value_or(0);
    return failWith(code != 0 && std::in_range<AXError>(code) ? static_cast<AXError>(code) : axError::failure);
}

// Keeps an error as it is. A value that can't be decoded counts as absent when it is null, and as
// a failure otherwise.
AXResult<AXValue> valueIn(const AXResult<Json>& outcome, const AXElement& asked) {
    if (!outcome)
        return failWith(outcome.error());
    if (std::optional<AXValue> value = PeerProtocol::decoded(*outcome, asked))
        return std::move(*value);
    return failWith(outcome->isNull() ? axError::noValue : axError::failure);
}

// Narrows a decoded value to the one type that the operation allows; a peer that answers with
// another type gives a failure, not an exception.
template <class T>
AXResult<T> only(AXValue value) {
    if (T* wanted = std::get_if<T>(&value))
        return std::move(*wanted);
    return failWith(axError::failure);
}

} // namespace

AXResult<AXValue> PeerAccessibility::attribute(const AXElement& element, std::string_view name) {
    return valueIn(send(element, "attribute", Json().set("name", name)), element);
}

std::vector<AXResult<AXValue>> PeerAccessibility::attributeOfEach(const std::vector<AXElement>& elements,
                                                                  std::string_view name) {
    // sendToEach() reads the first element, so it must not get an empty list.
    if (elements.empty())
        return {};
    return mapped(sendToEach(elements, "attribute", Json().set("name", name)),
                  [&](const AXResult<Json>& outcome) { return valueIn(outcome, elements.front()); });
}

AXResult<std::int64_t> PeerAccessibility::childCount(const AXElement& element) {
    return send(element, "childCount").and_then([](const Json& value) -> AXResult<std::int64_t> {
        // An answer that isn't a number becomes -1 and so fails the same test as a negative count.
        if (const std::int64_t count = value.as<std::int64_t>().value_or(-1); count >= 0)
            return count;
        return failWith(axError::failure);
    });
}

AXResult<std::vector<AXElement>> PeerAccessibility::children(const AXElement& element, std::int64_t first,
                                                             std::int64_t count) {
    return valueIn(send(element, "children", Json().set("first", first).set("count", count)), element)
        .and_then(only<std::vector<AXElement>>);
}

AXResult<AXElement> PeerAccessibility::elementAt(const AXElement& application, TopLeftPoint point) {
    return valueIn(send(application, "elementAt", PeerProtocol::encoded(point)), application).and_then(only<AXElement>);
}

AXResult<> PeerAccessibility::press(const AXElement& element) {
    return send(element, "press").map([](const Json&) {});
}

AXResult<Json> PeerAccessibility::send(const AXElement& element, std::string_view operation, Json arguments) {
    return sendToEach({element}, operation, std::move(arguments)).front();
}

std::vector<AXResult<Json>> PeerAccessibility::sendToEach(const std::vector<AXElement>& elements,
                                                          std::string_view operation, Json arguments) {
    // Checked on each call, so a refusal takes effect at the next message. The result still has
    // one entry for each element, as callers expect.
    if (!trust.isTrusted())
        return std::vector<AXResult<Json>>(elements.size(), failWith(axError::apiDisabled));
    // The elements must not be empty and must belong to one process, since the first one's pid and
    // time-out serve for all.
    const ProcessID pid = elements.front().pid;
    // Set before a channel is borrowed, so the time spent on connecting counts too.
    const double deadline = clock.uptime() + elements.front().timeout;
    arguments.set("op", operation);
    // These stay null when there is no channel, and are then reported like answers that never
    // came.
    std::vector<Json> answers(elements.size());
    if (std::unique_ptr<PeerChannel> channel = borrowChannel(pid)) {
        // Returning Json by value gives each message a copy of its own, so `arguments` can be
        // reused with the next handle.
        const auto message = [&](const AXElement& element) -> Json { return arguments.set("element", element.handle); };
        answers = channel->exchange(mapped(elements, message), deadline);
        returnChannel(std::move(channel));
    }
    return mapped(answers, [&](const Json& answer) -> AXResult<Json> {
        // Tells a peer that is late or unreachable from one that has ended, whose elements are
        // gone for good.
        if (answer.isNull())
            return failWith(peers.isRunning(pid) ? axError::cannotComplete : axError::invalidElement);
        return outcomeOf(answer);
    });
}

// Takes the channel out of the list, so that two calls to one peer can't share it; the second
// opens another. The directory's own mutex is taken inside this one, in connect(), and that order
// must hold.
std::unique_ptr<PeerChannel> PeerAccessibility::borrowChannel(ProcessID pid) {
    const std::scoped_lock lock(mutex);
    const auto idle = std::ranges::find(idleChannels, pid, &PeerChannel::pid);
    if (idle != idleChannels.end()) {
        std::unique_ptr<PeerChannel> channel = std::move(*idle);
        idleChannels.erase(idle);
        return channel;
    }
    // Channels to ended peers would otherwise stay, since nobody asks for their pid again. They
    // are cleared out only when a new connection is needed.
    std::erase_if(idleChannels, [](const auto& channel) { return channel->isClosed(); });
    auto socket = peers.connect(pid);
    return socket ? std::make_unique<PeerChannel>(std::move(*socket), clock) : nullptr;
}

void PeerAccessibility::returnChannel(std::unique_ptr<PeerChannel> channel) {
    const std::scoped_lock lock(mutex);
    // A channel that merely timed out is kept, because its late answers can be told apart by
    // number. A broken one is closed as it goes out of scope.
    if (!channel->isBroken())
        idleChannels.push_back(std::move(channel));
}

} // namespace qm::host
