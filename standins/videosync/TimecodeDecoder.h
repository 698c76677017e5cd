#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace qm::standin {

/// Reads MIDI timecode and machine control back into positions. It shares no code with what writes them.
class TimecodeDecoder {
public:
    struct Position {
        /// When the player was meant to be there.
        double uptime = 0;
        /// "locate", "full" for a full frame, or "running" for eight quarter frames.
        std::string kind;
        /// With ";" before the frames for drop frame.
        std::string timecode;
        /// Frames a second, as the message names them: 24, 25 or 30.
        int nominal = 0;
    };

    /// Absent for a message that completes no position.
    std::optional<Position> takeTimecode(std::span<const unsigned char> message, double uptime);
    std::optional<Position> takeMachineControl(std::span<const unsigned char> message, double uptime);

private:
    std::optional<Position> takeQuarterFrame(unsigned char data, double uptime);

    /// Hours, minutes, seconds and frames, as far as they have come.
    std::array<unsigned char, 4> fields{};
    std::size_t nextPiece = 0;
    double firstPieceAt = 0;
};

} // namespace qm::standin
