#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The editors' clock texts as seconds.
namespace qm::EditorClock {

/// "H:MM:SS.fff", with one to three fraction digits: whole fields in their ranges and exact milliseconds, where
/// parseHoursMinutesSeconds takes any decimal numbers.
std::optional<double> hmsDotMillis(std::string_view text);

std::optional<double> rx(std::string_view text);
/// RX shows its clock as one element per character.
std::optional<double> rx(const std::vector<std::string>& characters);
std::optional<double> spectraLayers(std::string_view text);

/// "H:MM:SS:mmm"
std::optional<double> acoustica(std::string_view text);
std::optional<std::int64_t> acousticaMillis(std::string_view text);

} // namespace qm::EditorClock
