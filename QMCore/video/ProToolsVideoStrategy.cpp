/*
 * Translates a strategy to and from its stored name, its number and its description. The tables
 * follow the enumerators' order, so reordering them would change the numbers and the texts.
 */
#include "QMCore/video/ProToolsVideoStrategy.h"

namespace qm::ProToolsVideo {

Strategy strategyFromDefaults(const std::optional<std::string>& value) {
    return fromRawValue(allStrategies, value.value_or("")).value_or(Strategy::perFrame);
}

std::string_view rawValue(Strategy strategy) {
    return rowOf(std::array{"frame", "tick", "twice"}, strategy);
}

std::int64_t method(Strategy strategy) {
    // The enumerators count from 0, so `twice` becomes 3.
    return static_cast<std::int64_t>(strategy) + 1;
}

std::string_view words(Strategy strategy) {
    return rowOf(std::array{"Method 1, one locate per frame", "Method 2, the editor's time every 33 ms",
                            "Method 3, each frame twice, 21.5 frames a second"},
                 strategy);
}

} // namespace qm::ProToolsVideo
