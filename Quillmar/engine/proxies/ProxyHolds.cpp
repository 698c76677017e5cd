/*
 * Answers whether a proxy job should wait a little, and sees to it that a wait with a known end is
 * looked at again. ProxyHold makes the decision from the facts gathered here; this code logs it
 * and posts ranOut for its end. Callers may ask as often as they like: the text kept for each kind
 * of hold ensures that the same hold neither logs nor posts twice.
 */
#include "Quillmar/engine/proxies/ProxyHolds.h"

#include "QMCore/proxies/ProxyHold.h"
#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

namespace qm {
namespace {

/// Seconds past a hold's end at which it is looked at again.
constexpr double margin = 0.05;

// Stores the hold and tells whether it differs from the one stored before.
bool isNew(std::optional<std::string>& heldFor, const std::string& hold) {
    return std::exchange(heldFor, hold) != hold;
}

} // namespace

ProxyHolds::ProxyHolds(const EngineContext& context, const Sources& sources, std::function<void()> ranOut)
    : context(context), session(sources.session), movie(sources.movie), intake(sources.intake),
      ranOut(std::move(ranOut)) {}

bool ProxyHolds::holdsForGuess(std::string_view verb) {
    const auto source = movie.movieSource();
    // Time counts from the later of the two events. With the movie set at 100, the session shown
    // at 130 and the clock at 135, 5 seconds have passed.
    const auto held =
        ProxyHold::guess({.isGuess = source && source->isGuess(),
                          .sendOpen = intake.sendOpen(),
                          .sessionOpen = !session.noSession(),
                          .since = context.clock.uptime() - std::max(movie.movieSetAt(), session.sessionShownAt())});
    if (!held)
        return false;
    const std::string guess = movie.movie()->name() + " is " + source->logWords();
    if (const auto* timed = std::get_if<ProxyHold::Seconds>(&*held)) {
        // The key contains the time the session was shown, so another session gets its own log
        // line and timer.
        if (isNew(proxyHeldFor, fmt::format("open|{}", session.sessionShownAt()))) {
            context.log(fmt::format("PROXY · waits {} s before it is {}: {} · a send starts it at once",
                                    roundedInt(timed->left), verb, guess));
            lookAgainAfter(timed->left);
        }
    } else if (isNew(proxyHeldFor, "closed")) {
        context.log(
            fmt::format("PROXY · not {0} for now: {1}, and Pro Tools shows no open session · {0} once a session "
                        "is open, or at a send",
                        verb, guess));
    }
    return true;
}

bool ProxyHolds::holdsForPlace() {
    // The place is given as unknown because the caller has asked waitsForSession() first.
    const auto held = ProxyHold::place(
        {.unknown = true,
         .sendOpen = intake.sendOpen(),
         .sinceShown = placeShownAt ? std::optional(context.clock.uptime() - *placeShownAt) : std::nullopt});
    if (!held)
        return false;
    if (const auto* timed = std::get_if<ProxyHold::Seconds>(&*held)) {
        if (isNew(placeHeldFor, "open")) {
            context.log(
                fmt::format("PROXY · waits up to {} s before it is made: Pro Tools hasn't said where the session "
                            "is, and its proxy may be beside it · a send starts it at once",
                            roundedInt(timed->left)));
            lookAgainAfter(timed->left);
        }
    } else if (isNew(placeHeldFor, "closed")) {
        context.log(
            "PROXY · not made for now: proxies are kept with the Pro Tools session, and Pro Tools shows no open "
            "session · made once it says where the session is, or at a send");
    }
    return true;
}

// Repeated calls with true keep the first time, or the hold would never run out.
void ProxyHolds::notePlaceShown(bool shown) {
    if (!shown)
        placeShownAt.reset();
    else if (!placeShownAt)
        placeShownAt = context.clock.uptime();
}

void ProxyHolds::forgetPlace() {
    placeShownAt.reset();
    placeHeldFor.reset();
}

// placeShownAt stays, as it belongs to the session and not to the movie.
void ProxyHolds::movieChanged() {
    proxyHeldFor.reset();
    placeHeldFor.reset();
}

void ProxyHolds::lookAgainAfter(double seconds) {
    // The margin matters: a look that came slightly early would find the same hold, which is no
    // longer new, and no further timer would be posted. With 3 s left, the look comes after 3.05
    // s.
    context.mainQueue().postAfter(seconds + margin, lifetime.guard(ranOut));
}

} // namespace qm
