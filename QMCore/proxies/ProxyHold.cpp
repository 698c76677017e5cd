/*
 * Decides whether a proxy job has to wait: for the rest of a fixed time once a session is shown,
 * until one is shown, or not at all.
 */
#include "QMCore/proxies/ProxyHold.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

namespace qm::ProxyHold {
namespace {

std::optional<Held> restOf(double hold, double since) {
    // A negative time counts as zero, so the wait never exceeds the whole hold: with a hold of 10,
    // 3 leaves 7, -2 leaves 10, and 10 leaves none.
    if (since < hold)
        return Seconds{hold - atLeast(since, 0)};
    return std::nullopt;
}

} // namespace

std::optional<Held> guess(const GuessFacts& facts) {
    if (!facts.isGuess || facts.sendOpen)
        return std::nullopt;
    return facts.sessionOpen ? restOf(seconds, facts.since) : UntilSessionShown{};
}

std::optional<Held> place(const PlaceFacts& facts) {
    if (!facts.unknown || facts.sendOpen)
        return std::nullopt;
    return facts.sinceShown ? restOf(placeSeconds, *facts.sinceShown) : UntilSessionShown{};
}

bool noSessionSaid(const std::optional<std::string>& text) {
    return text && (contains(*text, "NoOpenedSession") || containsIgnoringCase(*text, "no open session"));
}

bool sessionShown(const std::optional<std::string>& name, std::int64_t moviesListed,
                  const std::optional<std::string>& pathError) {
    // The error outranks the rest: neither a name nor a movie count shows a session while it says
    // that none is open.
    return !noSessionSaid(pathError) && (moviesListed > 0 || (name && !name->empty()));
}

} // namespace qm::ProxyHold
