#pragma once

#include "QMCore/session/SessionInfoText.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

/// Neighbouring clips of one track that crossfades join, or one clip on its own.
struct FadeChain {
    struct Link {
        /// The fades at the clip's ends.
        FadeLengths fades;
        /// The fade audio that its tab really holds, both ends together.
        std::int64_t want = 0;
    };

    /// At least one.
    std::vector<Link> links;
    /// Whether the first or last fade is a crossfade with a clip outside the chain, so that the share of it is open.
    bool headFree = false;
    bool tailFree = false;
};

/// Works out how much of each tab's fade audio lies before its clip and how much after; absent when no sharing fits.
///
/// A tab holds a plain fade whole, and between a half and one and a half of a crossfade. Along a run of the chain the
/// two shares of each crossfade add up to twice its length, so the run's first share settles all the others. Between
/// two runs the chain stops: one side holds exactly half the fade and the other is open. The sharing with the fewest
/// stops wins, and of those the one with the longest early runs. Takes time quadratic in the chain's length.
std::optional<std::vector<FadeLengths>> shareFades(const FadeChain& chain, std::int64_t tolerance);

} // namespace qm
