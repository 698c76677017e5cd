#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What can be read from one line of Pro Tools' log.
namespace qm::TraceLine {

/// The number before the first comma.
std::optional<double> time(std::string_view line);
/// What follows the first occurrence of the key.
std::optional<std::string_view> after(std::string_view line, std::string_view key);
/// The integer that stands right behind the key.
std::optional<std::int64_t> integer(std::string_view line, std::string_view key);
/// The editor transfer that the line reports, such as "RX 11 Connect".
std::optional<std::string> transferName(std::string_view line);
/// The plug-in that the line reports as loaded, with the word that follows its file name.
std::optional<std::string> connectPlugIn(std::string_view line);

} // namespace qm::TraceLine
