/*
 * Turns raw MIDI messages into positions. Full frames and locates carry a whole time in one
 * message, whereas quarter frames bring it in eight pieces that are gathered across calls. Both
 * entry points share the state of that gathering, and a whole time discards a run that is half
 * complete. Calls must come one at a time and in order of arrival.
 */
#include "standins/videosync/TimecodeDecoder.h"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

namespace qm::standin {
namespace {

using Bytes = std::span<const unsigned char>;

TimecodeDecoder::Position position(std::string kind, Bytes fields, double uptime) {
    constexpr std::array nominals{24, 25, 30, 30};
    constexpr std::size_t dropFrameCode = 2;
    // The hours byte also holds the rate in bits 5 and 6: 0x41 is hour 1 with code 2, so drop
    // frame at a nominal 30.
    const std::size_t code = (fields[0] >> 5) & 3;
    return {.uptime = uptime,
            .kind = std::move(kind),
            .timecode = fmt::format("{:02}:{:02}:{:02}{}{:02}", fields[0] & 0x1F, fields[1], fields[2],
                                    code == dropFrameCode ? ';' : ':', fields[3]),
            .nominal = nominals.at(code)};
}

/// The four fields of a system exclusive message of that size that begins so.
std::optional<Bytes> exclusive(Bytes message, const std::vector<unsigned char>& head, std::size_t size) {
    // The size is compared first, which keeps the later reads within the message.
    if (message.size() != size || message.back() != 0xF7 || !std::equal(head.begin(), head.end(), message.begin()))
        return std::nullopt;
    return message.subspan(head.size(), 4);
}

} // namespace

std::optional<TimecodeDecoder::Position> TimecodeDecoder::takeTimecode(Bytes message, double uptime) {
    if (message.size() == 2 && message[0] == 0xF1)
        return takeQuarterFrame(message[1], uptime);
    nextPiece = 0;
    const auto time = exclusive(message, {0xF0, 0x7F, 0x7F, 0x01, 0x01}, 10);
    return time ? std::optional(position("full", *time, uptime)) : std::nullopt;
}

std::optional<TimecodeDecoder::Position> TimecodeDecoder::takeMachineControl(Bytes message, double uptime) {
    const auto time = exclusive(message, {0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01}, 13);
    if (!time)
        return std::nullopt;
    // The two inputs keep no order between them, and a run's last quarter frame must not undo the locate after it.
    nextPiece = 0;
    return position("locate", *time, uptime);
}

std::optional<TimecodeDecoder::Position> TimecodeDecoder::takeQuarterFrame(unsigned char data, double uptime) {
    const std::size_t piece = (data >> 4) & 7;
    // Piece 0 starts afresh at whatever point the last run stopped, so old bits can't mix with new
    // ones.
    if (piece == 0) {
        fields = {};
        firstPieceAt = uptime;
    } else if (piece != nextPiece) {
        // After a gap nothing fits until the next piece 0, as the pieces that reach this test are
        // 1 to 7.
        nextPiece = 0;
        return std::nullopt;
    }
    // Pieces 0 and 1 are the low and high half of the frames, 6 and 7 those of the hours. The byte
    // 0x35 is piece 3 with value 5, which adds 0x50 to the seconds.
    fields.at(3 - piece / 2) |= static_cast<unsigned char>((data & 0x0F) << (piece % 2 * 4));
    nextPiece = (piece + 1) % 8;
    // The position gets the time of piece 0, not that of the piece which completes it.
    return nextPiece == 0 ? std::optional(position("running", fields, firstPieceAt)) : std::nullopt;
}

} // namespace qm::standin
