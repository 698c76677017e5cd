/*
 * Judges from the end of a log whether the run before ended with a QUIT.
 */
#include "QMPlatform/model/LogTail.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"

namespace qm::LogPack {

std::optional<std::string> tail(const Path& url, std::int64_t bytes, const host::FileSystem& files) {
    return toOptional(files.readTail(url, bytes));
}

std::optional<bool> lastRunQuit(std::string_view logTail) {
    const auto lines = filtered(split(logTail, "\n"), [](const auto& line) { return !trimSpaces(line).empty(); });
    if (lines.empty())
        return std::nullopt;
    // The copy in Applications starts before the one that made it has quit.
    if (contains(lines.back(), "  LAUNCH · moved to "))
        return true;
    // Searches backward. Without a launch line this is rend(), so all lines are then checked. For
    // LAUNCH, QUIT, LAUNCH nothing follows the last launch, and the answer is false.
    const auto lastLaunch =
        std::find_if(lines.rbegin(), lines.rend(), [](const auto& line) { return contains(line, "  LAUNCH · "); });
    return std::any_of(lines.rbegin(), lastLaunch, [](const auto& line) { return line.ends_with("  QUIT"); });
}

} // namespace qm::LogPack
