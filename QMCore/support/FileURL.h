#pragma once

#include "QMCore/support/Path.h"

#include <optional>
#include <string>
#include <string_view>

/// "file://" addresses, as other applications' preferences and windows give them.
namespace qm::FileURL {

/// Absent when the text is no such address.
std::optional<Path> path(std::string_view address);
std::string address(const Path& path);
/// Absent when a "%" isn't followed by two hexadecimal digits, or the result isn't UTF-8 text.
std::optional<std::string> percentDecoded(std::string_view text);

} // namespace qm::FileURL
