#pragma once

#include "QMCore/model/FrameRate.h"

#include <cstdint>
#include <optional>
#include <string>

/// The bytes of MIDI timecode and machine control. Frames count from 00:00:00:00, and hours wrap at 24. Every message
/// is absent at a rate that has no code.
namespace qm::MIDITimecode {

/// The rate's code; a pulled rate goes out as its nominal one.
std::optional<std::uint8_t> type(FrameRate rate);

std::optional<std::string> locate(std::int64_t frame, FrameRate rate);
std::optional<std::string> fullFrame(std::int64_t frame, FrameRate rate);
/// Eight in a row spell out the even frame on which they began. Absent for a negative index too.
std::optional<std::string> quarterFrame(std::int64_t index, FrameRate rate);

} // namespace qm::MIDITimecode
