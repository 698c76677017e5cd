/*
 * Maps command numbers to PTSLCommand values and their names, and decides which numbers may be
 * sent. The switch in name() settles which numbers ptslCommand() accepts. PTSLGuard works from its
 * own number lists instead, so having a name doesn't make a command sendable.
 */
#include "QMCore/protools/PTSLCommand.h"

#include "QMCore/support/Collections.h"

#include <fmt/core.h>

namespace qm {

std::optional<PTSLCommand> ptslCommand(std::int32_t id) {
    const auto command = static_cast<PTSLCommand>(id);
    // The enum has a fixed underlying type, so the cast is defined for any number. One without an
    // enumerator matches no case, gets the empty name and ends as absent.
    return name(command).empty() ? std::nullopt : std::optional(command);
}

std::string_view name(PTSLCommand command) {
    switch (command) {
    case PTSLCommand::getFileLocation:
        return "getFileLocation";
    case PTSLCommand::exportSessionInfoAsText:
        return "exportSessionInfoAsText";
    case PTSLCommand::getSessionTimeCodeRate:
        return "getSessionTimeCodeRate";
    case PTSLCommand::getSessionName:
        return "getSessionName";
    case PTSLCommand::getPTSLVersion:
        return "getPTSLVersion";
    case PTSLCommand::registerConnection:
        return "registerConnection";
    case PTSLCommand::getTimelineSelection:
        return "getTimelineSelection";
    case PTSLCommand::getSessionStartTime:
        return "getSessionStartTime";
    case PTSLCommand::getEditModeOptions:
        return "getEditModeOptions";
    case PTSLCommand::getSessionPath:
        return "getSessionPath";
    case PTSLCommand::getTrackList:
        return "getTrackList";
    case PTSLCommand::updateVideo:
        return "updateVideo";
    }
    return {};
}

std::optional<std::string> PTSLGuard::refusal(std::int32_t id, bool writesOn) {
    if (holds(reads, id))
        return std::nullopt;
    if (!holds(writes, id))
        return fmt::format("command {} isn't on Quillmar's list, so it was never sent", id);
    // writesOn matters just for numbers in `writes`: 143 is refused here while it is false and
    // passes once it is true.
    if (!writesOn)
        return fmt::format("command {} is a write, sent only while Pro Tools' video is on", id);
    return std::nullopt;
}

} // namespace qm
