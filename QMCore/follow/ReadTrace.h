#pragma once

#include "QMCore/follow/PlayerCommand.h"
#include "QMCore/support/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// A capped table of one follow's editor readings and events, for diagnosis. A reading that changes nothing is only
/// counted into the next row.
class ReadTrace {
public:
    struct Reading {
        /// Seconds since the follow started.
        double t = 0;
        double readMs = 0;
        std::optional<std::string> tab = std::nullopt;
        std::optional<double> clock = std::nullopt;
        std::optional<bool> playing = std::nullopt;
        std::optional<double> selStart = std::nullopt;
        std::optional<double> selEnd = std::nullopt;
        std::optional<double> pointerTime = std::nullopt;
        /// What the picture followed during a drag.
        std::optional<std::string> follow = std::nullopt;
        std::string mode = {};
        bool outside = false;
        std::optional<bool> front = std::nullopt;
        std::int64_t buttons = 0;
        std::optional<TopLeftPoint> mouse = std::nullopt;
        PlayerSnapshot player = {};
        PlayerCommands commands = {};
    };

    static constexpr std::array<std::string_view, 19> columns{
        "t",       "held",      "max_read_ms", "tab",         "clock",   "playing", "sel_start",
        "sel_end", "pointer_t", "follow",      "mode",        "outside", "front",   "button",
        "mouse_x", "mouse_y",   "player_t",    "player_rate", "commands"};

    ReadTrace(std::vector<std::string> header, std::int64_t cap);

    void add(const Reading& reading);
    void event(double t, std::string_view what, PlayerSnapshot player, const PlayerCommands& commands = {});

    /// The whole trace as a tab-separated file.
    std::string text() const;
    /// As the commands column has them.
    static std::string text(const PlayerCommands& commands);

    const std::vector<std::string>& header() const { return header_; }
    const std::vector<std::string>& lines() const { return lines_; }
    /// Rows let go at the front because of the cap.
    std::int64_t dropped() const { return dropped_; }
    std::int64_t cap() const { return cap_; }

private:
    void appendLine(std::string line);

    std::vector<std::string> header_;
    std::vector<std::string> lines_;
    std::int64_t dropped_ = 0;
    std::int64_t cap_;
    std::optional<std::string> lastKey;
    std::int64_t held = 0;
    double heldMaxMs = 0;
};

} // namespace qm
