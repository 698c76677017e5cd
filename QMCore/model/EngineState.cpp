/*
 * Words the engine's state for the user, with one lambda for each alternative of the variant, so a
 * new state needs a branch here.
 */
#include "QMCore/model/EngineState.h"

#include "QMCore/support/Variant.h"

#include <fmt/core.h>

namespace qm {

std::string StatusLine::text(const EngineState& state) {
    using namespace engineState;
    // The return types are spelled out so that the branches with literals give std::string like
    // the others.
    return match(
        state, [](const Off&) -> std::string { return "Off"; },
        [](const Watching&) -> std::string { return "Watching"; },
        [](const Bypassed&) -> std::string { return "Bypassed"; }, [](const Problem& problem) { return problem.text; },
        [](const Following& following) {
            // With neither tab nor timecode, RX reads "Following RX · tab not mapped".
            return fmt::format("Following {} · {}{}", rawValue(following.editor),
                               following.tab ? fmt::format("tab {}", *following.tab) : "tab not mapped",
                               following.timecode ? " · " + *following.timecode : "");
        });
}

} // namespace qm
