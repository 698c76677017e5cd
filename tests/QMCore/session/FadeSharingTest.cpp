/*
 * Checks the fade-sharing algorithm against a slow search that is simple enough to trust by
 * reading. Random chains of fades go to both, and the results must be identical, including the
 * case where no sharing fits. The search tries a chain as one run first and cuts it into several
 * only when that fails, preferring the fewest cuts.
 */
#include "QMCore/session/FadeSharing.h"

#include "QMCore/support/Collections.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace qm {
namespace {

using Shares = std::vector<FadeLengths>;

/// Tries every way of cutting a chain into runs, and every first share of each run.
struct ExhaustiveSearch {
    // One end of a run. A fixed end must receive its length, give or take the tolerance; a free
    // one may receive a range of shares.
    struct End {
        std::int64_t length = 0;
        bool free = false;
    };
    struct Sharing {
        int stops = 0;
        Shares shares;
    };

    const FadeChain& chain;
    std::int64_t tolerance;

    // With a length of 10 and a tolerance of 1, a free end takes 4 to 16 and a fixed one 9 to 11.
    bool allows(End end, std::int64_t share) const {
        const std::int64_t half = end.length / 2;
        return end.free ? share >= half - tolerance && share <= end.length + half + tolerance
                        : std::abs(share - end.length) <= tolerance;
    }

    // The first share settles all the others, so trying each first share covers every solution of
    // a run. Fades here are at most 12 and the tolerance at most 2, so no share exceeds 12 + 6 + 2
    // = 20 and the bound of 30 is ample.
    std::optional<Shares> run(std::size_t first, std::size_t last, End start, End end) const {
        std::vector<Shares> fitting;
        for (std::int64_t firstShare = -tolerance; firstShare < 30; ++firstShare) {
            Shares shares;
            bool fits = allows(start, firstShare);
            for (std::size_t index = first; fits && index <= last; ++index) {
                // The two sides of a fade add up to twice its length: if a fade of 8 gave the
                // previous link 10, this one gets 6.
                const auto before =
                    index == first ? firstShare : 2 * chain.links[index].fades.head - shares.back().tail;
                shares.push_back({before, chain.links[index].want - before});
                fits = allows(index == last ? end : End{chain.links[index].fades.tail, true}, shares.back().tail);
            }
            if (fits)
                fitting.push_back(shares);
        }
        if (fitting.empty())
            return std::nullopt;
        // Candidates were collected in ascending order, so front and back hold the lowest and
        // highest first share that fit.
        const std::int64_t middle = (fitting.front()[0].head + fitting.back()[0].head) / 2;
        // A fixed end decides which candidate is best, the start before the tail; with both ends
        // free the middle one wins. On a tie the lower first share is kept.
        return std::ranges::min(fitting, {}, [&](const Shares& shares) {
            if (!start.free)
                return std::abs(shares[0].head - start.length);
            return end.free ? std::abs(shares[0].head - middle) : std::abs(shares.back().tail - end.length);
        });
    }

    std::optional<Sharing> from(std::size_t first, End start) const {
        std::size_t last = chain.links.size() - 1;
        if (const auto whole = run(first, last, start, {chain.links[last].fades.tail, chain.tailFree}))
            return Sharing{0, *whole};
        std::optional<Sharing> best;
        // Cuts after ever earlier links, and the strict comparison below keeps the first of
        // equals, so the longest first run wins a tie. The decrement happens before the body, so
        // last + 1 is a valid link there.
        while (last-- > first) {
            const End open{chain.links[last].fades.tail, true};
            const End half{open.length / 2};
            // At a stop one side holds half the fade and the other is left free; both ways round
            // are tried.
            for (const auto& [end, next] : {std::pair(open, half), std::pair(half, open)}) {
                const auto shares = run(first, last, start, end);
                const auto rest = shares ? from(last + 1, next) : std::nullopt;
                if (rest && (!best || rest->stops + 1 < best->stops)) {
                    best = Sharing{rest->stops + 1, *shares};
                    append(best->shares, rest->shares);
                }
            }
        }
        return best;
    }
};

TEST(FadeSharing, AgreesWithAnExhaustiveSearch) {
    std::mt19937 random(7);
    // Uses the remainder instead of a standard distribution, whose results differ between
    // libraries, so the fixed seed gives the same chains everywhere. The upper limit is included.
    const auto upTo = [&](std::int64_t most) { return static_cast<std::int64_t>(random()) % (most + 1); };
    std::map<int, int> chainsByStops;

    for (int round = 0; round < 3000; ++round) {
        FadeChain chain{.headFree = upTo(1) == 1, .tailFree = upTo(1) == 1};
        for (std::int64_t head = upTo(12), left = 1 + upTo(4); left > 0; --left) {
            const std::int64_t tail = upTo(12);
            // A head of 8 and a tail of 4 want between 6 and 15. The tail then becomes the next
            // link's head, since neighbours share one fade.
            chain.links.push_back({{head, tail}, (head + tail) / 2 + upTo((head + tail) * 3 / 4)});
            head = tail;
        }
        const std::int64_t tolerance = upTo(2);

        const auto best = ExhaustiveSearch{chain, tolerance}.from(0, {chain.links[0].fades.head, chain.headFree});

        ASSERT_EQ(shareFades(chain, tolerance), best ? std::optional(best->shares) : std::nullopt) << "round " << round;
        ++chainsByStops[best ? best->stops : -1];
    }
    // Guards the test itself: agreement would mean little if the random chains hardly reached one
    // of these outcomes.
    for (const int stops : {-1, 0, 1, 2})
        EXPECT_GT(chainsByStops[stops], 20) << "too few chains with " << stops << " stops (-1: none fits)";
}

} // namespace
} // namespace qm
