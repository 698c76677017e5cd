/*
 * Turns readings and events into tab-separated rows and keeps the latest of them. A reading passes
 * through keyOf, whose text is compared with that of the last reading written; an equal one
 * without commands only raises the held count, which the next reading's row reports and clears.
 * Events bypass that comparison and always get a row. Both kinds end in appendLine, which enforces
 * the cap, and text puts the header and column names before the rows.
 */
#include "QMCore/follow/ReadTrace.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Variant.h"

#include <fmt/format.h>

namespace qm {
namespace {

/// The cells between an event's time and the player's two.
constexpr std::size_t emptyEventCells = 15;

/// A tab's name comes from the editor, and must not break the table.
std::string textCell(const std::optional<std::string>& text) {
    std::string cell = text.value_or("-");
    std::ranges::replace_if(
        cell, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return cell;
}

std::string timeCell(std::optional<double> seconds) {
    return seconds ? fmt::format("{:.3f}", *seconds) : "-";
}

std::string flagCell(std::optional<bool> flag) {
    return !flag ? "-" : *flag ? "1" : "0";
}

std::string mouseCells(const ReadTrace::Reading& reading) {
    // The position is left out while no button is down, so that merely moving the mouse doesn't
    // make new rows.
    if (reading.buttons == 0 || !reading.mouse)
        return "-\t-";
    return fmt::format("{:.0f}\t{:.0f}", reading.mouse->x, reading.mouse->y);
}

std::string playerCells(PlayerSnapshot player) {
    return fmt::format("{:.3f}\t{:.3f}", player.time, player.rate);
}

/// The cells whose change makes a reading worth a row.
std::string keyOf(const ReadTrace::Reading& reading) {
    // Comparing formatted cells ignores what rounding hides: clocks of 12.0001 and 12.0004 both
    // read 12.000. The player's cells aren't part of the key, so its movement alone adds no row.
    return join({textCell(reading.tab), timeCell(reading.clock), flagCell(reading.playing), timeCell(reading.selStart),
                 timeCell(reading.selEnd), timeCell(reading.pointerTime), textCell(reading.follow), reading.mode,
                 flagCell(reading.outside), flagCell(reading.front), fmt::to_string(reading.buttons),
                 mouseCells(reading)},
                "\t");
}

std::string commandText(const PlayerCommand& command) {
    return match(
        command,
        [](const SeekCommand& seek) {
            return fmt::format("seek {:.3f}{} ({})", seek.to, seek.thenPlay ? " then play" : "", rawValue(seek.reason));
        },
        [](SetRateCommand set) { return fmt::format("rate {:.3f}", set.rate); },
        [](BlankCommand blank) { return std::string(blank.blank ? "black" : "picture back"); },
        [](PlayCommand) { return std::string("play"); }, [](PauseCommand) { return std::string("pause"); });
}

} // namespace

ReadTrace::ReadTrace(std::vector<std::string> header, std::int64_t cap) : header_(std::move(header)), cap_(cap) {}

void ReadTrace::add(const Reading& reading) {
    std::string key = keyOf(reading);
    // Taken before the test, so the maximum covers the held readings and the one that ends them.
    // After readings A, A, A, B, the row for B has held 2 and the slowest of the last three reads.
    heldMaxMs = std::max(heldMaxMs, reading.readMs);
    if (lastKey == key && reading.commands.empty()) {
        ++held;
        return;
    }
    appendLine(fmt::format("{:.3f}\t{}\t{:.1f}\t{}\t{}\t{}", reading.t, held, heldMaxMs, key,
                           playerCells(reading.player), text(reading.commands)));
    lastKey = std::move(key);
    held = 0;
    heldMaxMs = 0;
}

// Leaves lastKey and the held count alone, so a reading equal to the one before the event is still
// held.
void ReadTrace::event(double t, std::string_view what, PlayerSnapshot player, const PlayerCommands& commands) {
    appendLine(fmt::format("{:.3f}\t{}{}\t{}{}{}", t, std::string(emptyEventCells, '\t'), playerCells(player),
                           textCell(std::string(what)), commands.empty() ? "" : "; ", text(commands)));
}

std::string ReadTrace::text() const {
    std::string file;
    for (const std::string& line : header_)
        file += fmt::format("# {}\n", line);
    if (dropped_ > 0)
        file += fmt::format("# the first {} lines were let go (kept the last {})\n", dropped_, cap_);
    file += fmt::format("{}\n", fmt::join(columns, "\t"));
    for (const std::string& line : lines_)
        file.append(line).push_back('\n');
    return file;
}

std::string ReadTrace::text(const PlayerCommands& commands) {
    return join(mapped(commands, commandText), "; ");
}

/// Rows go a tenth of the cap at a time, so that a full table isn't shifted for every new one.
void ReadTrace::appendLine(std::string line) {
    lines_.push_back(std::move(line));
    const std::int64_t excess = std::ssize(lines_) - cap_;
    // With a cap of 100 the table may grow to 110 rows. The 111th makes the excess 11, and the
    // oldest 11 go, which leaves 100.
    if (excess > cap_ / 10) {
        lines_.erase(lines_.begin(), lines_.begin() + excess);
        dropped_ += excess;
    }
}

} // namespace qm
