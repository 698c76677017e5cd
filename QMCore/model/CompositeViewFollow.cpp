/*
 * Picks the tab whose place the picture follows, or steps aside, and gives the reason in words.
 * `decide` pairs starts with lengths by tab number, then tests the off setting, whether the starts
 * agree, and the setting for starts that differ, in that order.
 */
#include "QMCore/model/CompositeViewFollow.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"

namespace qm {
namespace {

/// Tabs that start within this many seconds start together.
constexpr double tolerance = 0.001;

struct Candidate {
    std::int64_t tab;
    std::int64_t start;
    std::int64_t frames;
};

CompositeViewDecision stepAside(std::string why) {
    return {std::nullopt, std::move(why)};
}

} // namespace

std::string_view rawValue(CompositeViewFollow setting) {
    return rowOf(std::array{"off", "together", "longest"}, setting);
}

CompositeViewDecision decide(CompositeViewFollow setting, const std::map<std::int64_t, std::int64_t>& starts,
                             const std::map<std::int64_t, std::int64_t>& frames, std::int64_t sampleRate) {
    std::vector<Candidate> candidates;
    for (const auto& [tab, start] : starts)
        if (const auto length = lookUp(frames, tab))
            candidates.push_back({tab, start, *length});
    if (candidates.empty() || sampleRate <= 0)
        return stepAside("no tabs mapped");
    if (setting == CompositeViewFollow::off)
        return stepAside("Settings: the picture steps aside");

    const auto [earliest, latest] = std::ranges::minmax(candidates, {}, &Candidate::start);
    // Of equally long tabs the lowest number wins, as the candidates are in map order and `max`
    // keeps the first.
    const std::int64_t longest = std::ranges::max(candidates, {}, &Candidate::frames).tab;
    // At 48000 Hz the limit is 48 samples: starts of 1000 and 1048 are together, 1000 and 1049
    // aren't.
    if (saturatingSubtract(latest.start, earliest.start) <= roundedInt(static_cast<double>(sampleRate) * tolerance))
        return {longest, candidates.size() == 1 ? "the send's one tab" : "every tab starts at the same moment"};
    if (setting == CompositeViewFollow::together)
        return stepAside("the tabs start at different moments");
    return {longest, "the longest tab (the tabs start at different moments)"};
}

} // namespace qm
