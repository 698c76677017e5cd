/*
 * Turns seek reasons into the trace's words and back; reasonWords keeps the order of the enum.
 */
#include "QMCore/follow/PlayerCommand.h"

#include "QMCore/support/RawValue.h"

#include <array>

namespace qm {
namespace {

constexpr std::array<std::string_view, 7> reasonWords{
    "jump", "play start", "jump while playing", "stop", "hard resync", "queued", "drag"};

} // namespace

std::string_view rawValue(SeekReason reason) {
    return rowOf(reasonWords, reason);
}

std::optional<SeekReason> parseSeekReason(std::string_view text) {
    using enum SeekReason;
    // A new reason must join this list as well as reasonWords, or its word won't parse.
    return fromRawValue(std::array{jump, playStart, jumpWhilePlaying, stop, hardResync, queued, drag}, text);
}

} // namespace qm
