/*
 * Picks single values out of a log line by searching for fixed texts. after() does the finding for
 * the other key-based readers, and all of them answer with an absent value when their text isn't
 * there.
 */
#include "QMCore/protools/TraceLine.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

namespace qm::TraceLine {

std::optional<double> time(std::string_view line) {
    // Without a comma, the whole line is tried as a number.
    return parseFinite(line.substr(0, line.find(',')));
}

std::optional<std::string_view> after(std::string_view line, std::string_view key) {
    const std::size_t found = line.find(key);
    if (found == std::string_view::npos)
        return std::nullopt;
    return line.substr(found + key.size());
}

std::optional<std::int64_t> integer(std::string_view line, std::string_view key) {
    const auto rest = after(line, key);
    // Takes digits and minus signs up to the first other character: key "len:" in "len:240 x"
    // gives 240. A space after the colon must be part of the key, or there is nothing to parse.
    return rest ? parseInt(rest->substr(0, rest->find_first_not_of("-0123456789"))) : std::nullopt;
}

std::optional<std::string> transferName(std::string_view line) {
    const auto rest = after(line, "Performing TCommand: ");
    if (!rest)
        return std::nullopt;
    const std::string name = trimSpacesAndNewlines(*rest);
    const bool isTransfer = (name.starts_with("RX ") && name.ends_with(" Connect")) ||
                            name.starts_with("SpectraLayers Bridge") ||
                            (name.starts_with("Acoustica") && name.ends_with(" Link"));
    return isTransfer ? std::optional(name) : std::nullopt;
}

std::optional<std::string> connectPlugIn(std::string_view line) {
    constexpr std::string_view nameEnd = ".aaxplugin, ";
    const auto fromName = after(line, "Plug-In: ");
    const auto fromWord = fromName ? after(*fromName, nameEnd) : std::nullopt;
    if (!fromWord)
        return std::nullopt;
    // From "Plug-In: A.aaxplugin, b (c)" the word is "b" and the result "A b".
    const std::string_view word = fromWord->substr(0, fromWord->find_first_of(" ("));
    if (word.empty())
        return std::nullopt;
    return fmt::format("{} {}", fromName->substr(0, fromName->find(nameEnd)), word);
}

} // namespace qm::TraceLine
