#include "QMCore/video/MIDITimecode.h"

#include "QMCore/model/Timecode.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qm::MIDITimecode {
namespace {

/// Hours, minutes, seconds and frames, with the rate's code above the hours' five bits.
using Parts = std::array<char, 4>;

std::optional<Parts> parts(std::int64_t frame, FrameRate rate) {
    const auto code = type(rate);
    if (!code)
        return std::nullopt;
    const Timecode time = Timecode::fromFrameIndex(std::max<std::int64_t>(frame, 0), rate);
    return Parts{static_cast<char>((*code << 5) | (time.hours % 24)), static_cast<char>(time.minutes),
                 static_cast<char>(time.seconds), static_cast<char>(time.frames)};
}

/// A real-time system exclusive message to all devices, with a time between `head` and `tail`.
std::optional<std::string> exclusive(std::string_view head, const std::optional<Parts>& time, std::string_view tail) {
    if (!time)
        return std::nullopt;
    return std::string("\xF0\x7F\x7F").append(head).append(time->begin(), time->end()).append(tail).append("\xF7");
}

} // namespace

std::optional<std::uint8_t> type(FrameRate rate) {
    switch (rate.nominal) {
    case 24:
        return 0;
    case 25:
        return 1;
    case 30:
        return rate.dropFrame ? 2 : 3;
    default:
        return std::nullopt;
    }
}

std::optional<std::string> locate(std::int64_t frame, FrameRate rate) {
    constexpr std::string_view locateToTarget = "\x06\x44\x06\x01";
    constexpr std::string_view noSubframes("\0", 1);
    return exclusive(locateToTarget, parts(frame, rate), noSubframes);
}

std::optional<std::string> fullFrame(std::int64_t frame, FrameRate rate) {
    return exclusive("\x01\x01", parts(frame, rate), "");
}

std::optional<std::string> quarterFrame(std::int64_t index, FrameRate rate) {
    const auto time = parts(index / 8 * 2, rate);
    if (!time || index < 0)
        return std::nullopt;
    // The pieces go from the frames up to the hours, each field's low four bits first.
    const auto piece = static_cast<std::size_t>(index % 8);
    const auto field = static_cast<std::size_t>(static_cast<unsigned char>(time->at(3 - piece / 2)));
    const std::size_t value = piece % 2 == 0 ? field & 0x0F : field >> 4;
    return std::string{'\xF1', static_cast<char>((piece << 4) | value)};
}

} // namespace qm::MIDITimecode
