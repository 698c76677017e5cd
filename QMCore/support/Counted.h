/*
 * Writes a count with its noun, adding "s" for every number but 1, zero included.
 */
#pragma once

#include <fmt/core.h>

#include <concepts>
#include <string>
#include <string_view>

namespace qm {

/// "1 tab", "2 tabs".
std::string counted(std::integral auto count, std::string_view noun) {
    return fmt::format("{} {}{}", count, noun, count == 1 ? "" : "s");
}

} // namespace qm
