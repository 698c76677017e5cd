#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm::MenuLines {

/// The text in lines of at most `width` characters, broken at spaces where it can be. When there are more than
/// `maxLines`, the last one kept ends in "…".
std::vector<std::string> wrap(std::string_view text, std::size_t width, std::size_t maxLines);

} // namespace qm::MenuLines
