#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Acoustica's time formats, as it shows them.
namespace qm::standin::AcousticaClock {

/// The titles in the format button's menu.
const std::vector<std::string>& formats();
std::string text(double seconds, std::string_view format, std::int64_t sampleRate);

} // namespace qm::standin::AcousticaClock
