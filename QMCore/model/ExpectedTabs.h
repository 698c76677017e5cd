#pragma once

#include <cstdint>
#include <vector>

namespace qm {

/// How many tabs a send should bring, for each way an editor may lay the selection out.
struct ExpectedTabs {
    std::int64_t perClip = 0;
    std::int64_t perChannel = 0;
    std::int64_t perTrack = 0;
    /// The channels of the tracks that carry selected clips, summed.
    std::int64_t trackChannels = 0;
    /// Any number of tabs will do, once the folder is quiet.
    bool anyCount = false;

    static const ExpectedTabs countOnly;

    /// Whether no more tabs can be coming. `anyWide`: one of them has several channels, so they aren't one per channel.
    bool completeNow(std::int64_t count, bool anyWide) const;
    bool completeWhenQuiet(std::int64_t count) const;
    /// Whether the tabs, given by their channel counts, are one multi-input tab for several tracks.
    bool completeAsMultiInput(const std::vector<std::int64_t>& tabChannels) const;

    bool operator==(const ExpectedTabs&) const = default;
};

inline constexpr ExpectedTabs ExpectedTabs::countOnly{.anyCount = true};

} // namespace qm
