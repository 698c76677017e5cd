#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace qm {

struct PlayerSnapshot {
    /// Movie seconds.
    double time = 0;
    /// 0 while paused.
    float rate = 0;

    bool operator==(const PlayerSnapshot&) const = default;
};

enum class SeekReason { jump, playStart, jumpWhilePlaying, stop, hardResync, queued, drag };

/// The words of the reads trace.
std::string_view rawValue(SeekReason reason);
std::optional<SeekReason> parseSeekReason(std::string_view text);

/// Show the frame at a movie time, and report when that is done.
struct SeekCommand {
    double to = 0;
    /// The controller means to send PlayCommand afterwards; the player doesn't start on its own account.
    bool thenPlay = false;
    SeekReason reason = SeekReason::jump;

    bool operator==(const SeekCommand&) const = default;
};

struct SetRateCommand {
    float rate = 1;

    bool operator==(const SetRateCommand&) const = default;
};

/// Show black in place of the picture, or the picture again.
struct BlankCommand {
    bool blank = true;

    bool operator==(const BlankCommand&) const = default;
};

struct PlayCommand {
    bool operator==(const PlayCommand&) const = default;
};

struct PauseCommand {
    bool operator==(const PauseCommand&) const = default;
};

using PlayerCommand = std::variant<SeekCommand, SetRateCommand, BlankCommand, PlayCommand, PauseCommand>;
/// Carried out in order.
using PlayerCommands = std::vector<PlayerCommand>;

} // namespace qm
