#include "QMCore/session/FadeSharing.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace qm {

namespace {

/// Both bounds included.
struct Bounds {
    std::int64_t low = 0;
    std::int64_t high = 0;

    bool isEmpty() const { return low > high; }
};

/// What the share of a fade at one end of a run may be.
struct End {
    Bounds allowed;
    /// The length it should have; absent for a free end.
    std::optional<std::int64_t> fixed;
};

/// A run while it is being extended link by link. Every share in it is its first share plus or minus a known offset,
/// so each condition on a share narrows the first one's bounds.
struct Run {
    Bounds first;
    /// The share before the latest link, less the first share.
    std::int64_t offset = 0;

    /// The first share and the share after the latest link add up to this.
    std::int64_t rest(const FadeChain::Link& latest) const { return latest.want - offset; }

    Bounds firstWhenEnding(const FadeChain::Link& latest, const End& end) const {
        return {std::max(first.low, rest(latest) - end.allowed.high),
                std::min(first.high, rest(latest) - end.allowed.low)};
    }
};

/// How a run begins: at the chain's head, or after a stop with its own side of the fade fixed or free.
enum Start : std::size_t { atHead, fixedAfterStop, freeAfterStop, startKinds };

/// The first run of the best sharing from some link on.
struct Choice {
    std::int64_t stops = 0;
    std::size_t last = 0;
    std::int64_t firstShare = 0;
    /// How the next run begins, when there is one.
    Start next = atHead;
};

class Solver {
public:
    Solver(const FadeChain& chain, std::int64_t tolerance)
        : chain(chain), links(chain.links), tolerance(tolerance), choices(links.size()) {}

    std::optional<std::vector<FadeLengths>> solve() {
        for (std::size_t first = links.size() - 1; first > 0; --first) {
            const std::int64_t fade = links[first - 1].fades.tail;
            choices[first][fixedAfterStop] = best(first, fixedEnd(fade / 2));
            choices[first][freeAfterStop] = best(first, freeEnd(fade));
        }
        const std::int64_t head = links.front().fades.head;
        choices[0][atHead] = best(0, chain.headFree ? freeEnd(head) : fixedEnd(head));
        return choices[0][atHead] ? std::optional(shares()) : std::nullopt;
    }

private:
    End fixedEnd(std::int64_t length) const { return {{length - tolerance, length + tolerance}, length}; }
    End freeEnd(std::int64_t fade) const { return {{fade / 2 - tolerance, fade + fade / 2 + tolerance}, std::nullopt}; }

    /// The run's first share when it ends at this link, as near as it can be to what a fixed end expects.
    std::optional<std::int64_t> place(const Run& run, std::size_t last, const End& start, const End& end) const {
        const Bounds bounds = run.firstWhenEnding(links[last], end);
        if (bounds.isEmpty())
            return std::nullopt;
        if (start.fixed)
            return std::clamp(*start.fixed, bounds.low, bounds.high);
        if (end.fixed)
            return std::clamp(run.rest(links[last]) - *end.fixed, bounds.low, bounds.high);
        return (bounds.low + bounds.high) / 2;
    }

    /// Needs the choices of all later links.
    std::optional<Choice> best(std::size_t first, const End& start) const {
        std::optional<Choice> chosen;
        Run run{.first = start.allowed};
        for (std::size_t last = first; last + 1 < links.size(); ++last) {
            const std::int64_t fade = links[last].fades.tail;
            // Later candidates win ties: the longer run, then the stop that leaves this side free.
            for (const Start next : {freeAfterStop, fixedAfterStop}) {
                const std::optional<Choice>& following = choices[last + 1][next];
                if (!following || (chosen && following->stops >= chosen->stops))
                    continue;
                if (const auto share =
                        place(run, last, start, next == freeAfterStop ? fixedEnd(fade / 2) : freeEnd(fade)))
                    chosen = Choice{following->stops + 1, last, *share, next};
            }
            run = {run.firstWhenEnding(links[last], freeEnd(fade)), run.offset + 2 * fade - links[last].want};
            if (run.first.isEmpty())
                return chosen;
        }
        const std::size_t last = links.size() - 1;
        const std::int64_t tail = links[last].fades.tail;
        if (const auto share = place(run, last, start, chain.tailFree ? freeEnd(tail) : fixedEnd(tail)))
            return Choice{.stops = 0, .last = last, .firstShare = *share};
        return chosen;
    }

    std::vector<FadeLengths> shares() const {
        std::vector<FadeLengths> all;
        for (Start start = atHead; all.size() < links.size();) {
            const Choice run = choices[all.size()][start].value();
            for (std::int64_t before = run.firstShare; all.size() <= run.last;) {
                const FadeChain::Link& link = links[all.size()];
                all.push_back({.head = before, .tail = link.want - before});
                before = 2 * link.fades.tail - all.back().tail;
            }
            start = run.next;
        }
        return all;
    }

    const FadeChain& chain;
    const std::vector<FadeChain::Link>& links;
    std::int64_t tolerance;
    /// By the run's first link and how it begins.
    std::vector<std::array<std::optional<Choice>, startKinds>> choices;
};

} // namespace

std::optional<std::vector<FadeLengths>> shareFades(const FadeChain& chain, std::int64_t tolerance) {
    return Solver(chain, tolerance).solve();
}

} // namespace qm
