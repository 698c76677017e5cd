#pragma once

#include "QMCore/support/Json.h"
#include "QMCore/support/Result.h"
#include "standins/common/ProToolsSession.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the scripting service says to each command. It shares no table with Quillmar's client, which it is to check.
namespace qm::standin {

enum class CommandID : std::int32_t {
    getFileLocation = 16,
    exportSessionInfoAsText = 30,
    getSessionTimeCodeRate = 38,
    getSessionName = 42,
    getSessionPath = 43,
    getSessionStartTime = 44,
    getPTSLVersion = 55,
    registerConnection = 70,
    getEditModeOptions = 79,
    getTimelineSelection = 82,
    updateVideo = 143,
};

std::optional<CommandID> commandNamed(std::string_view name);
/// The number for a command that has no name here.
std::string commandName(CommandID command);

/// Major, minor and revision.
using ServiceVersion = std::array<std::int32_t, 3>;
/// From "2025.6.0"; what is missing or no number is 0.
ServiceVersion serviceVersion(std::string_view text);

/// The error JSON of a failed command.
Error commandError(std::string_view type, std::string_view message);

/// The answer to a command that needs an open session, or its error JSON.
Result<Json> answerAbout(const ProToolsSession& session, CommandID command, const Json& request);

} // namespace qm::standin
