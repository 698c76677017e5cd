#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// The scripting commands we know, by their ids.
enum class PTSLCommand : std::int32_t {
    getFileLocation = 16,
    exportSessionInfoAsText = 30,
    getSessionTimeCodeRate = 38,
    getSessionName = 42,
    getPTSLVersion = 55,
    registerConnection = 70,
    getTimelineSelection = 82,
    getSessionStartTime = 44,
    getEditModeOptions = 79,
    getSessionPath = 43,
    getTrackList = 3,
    updateVideo = 143,
};

constexpr std::int32_t rawValue(PTSLCommand command) {
    return static_cast<std::int32_t>(command);
}
std::optional<PTSLCommand> ptslCommand(std::int32_t id);
/// The name by which messages speak of it, such as "updateVideo".
std::string_view name(PTSLCommand command);

/// Decides which commands may ever leave the program.
namespace PTSLGuard {

inline constexpr std::array<std::int32_t, 10> reads{16, 30, 38, 42, 43, 44, 55, 70, 79, 82};
/// Moving the video is the one change that we make in Pro Tools.
inline constexpr std::array<std::int32_t, 1> writes{143};

/// Why the command must not be sent; absent when it may be.
std::optional<std::string> refusal(std::int32_t id, bool writesOn);

} // namespace PTSLGuard

} // namespace qm
