#pragma once

#include "QMCore/support/RawValue.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// When the picture follows RX's Composite View: never, when the tabs start together, or always, by the longest tab.
enum class CompositeViewFollow { off, together, longest };

inline constexpr std::array allCompositeViewFollows{CompositeViewFollow::off, CompositeViewFollow::together,
                                                    CompositeViewFollow::longest};
std::string_view rawValue(CompositeViewFollow setting);

struct CompositeViewDecision {
    /// The tab as which the view is followed; absent when the picture steps aside.
    std::optional<std::int64_t> tab;
    std::string why;

    bool operator==(const CompositeViewDecision&) const = default;
};

/// `starts` (session samples) and `frames` are by tab number.
CompositeViewDecision decide(CompositeViewFollow setting, const std::map<std::int64_t, std::int64_t>& starts,
                             const std::map<std::int64_t, std::int64_t>& frames, std::int64_t sampleRate);

} // namespace qm
