/*
 * Finds a tab number by stripping the editor's marks from a title or file name, checking the fixed
 * words around the number and parsing what is left. Other names, and numbers below 1, give
 * nullopt.
 */
#include "QMCore/model/EditorTabName.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

namespace qm::EditorTabName {
namespace {

std::optional<std::int64_t> tabNumber(std::string_view text) {
    const auto number = parseInt(text);
    // An empty optional compares as less than 1, so a failed parse ends in nullopt too.
    return number >= 1 ? number : std::nullopt;
}

std::string_view withoutTrailing(std::string_view text, std::string_view marks) {
    // When the text is all marks, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(marks) + 1);
}

} // namespace

std::optional<std::int64_t> rx(std::string_view title) {
    constexpr std::string_view prefix = "Pro Tools ";
    constexpr std::string_view marks = "* ";
    title = withoutTrailing(title, marks);
    // The min is for a title left empty: npos would be more than remove_prefix may take.
    title.remove_prefix(std::min(title.find_first_not_of(marks), title.size()));
    return title.starts_with(prefix) ? tabNumber(title.substr(prefix.size())) : std::nullopt;
}

bool isRXComposite(std::string_view title) {
    return !rx(title) && containsIgnoringCase(title, "Composite View");
}

std::optional<std::int64_t> spectraLayers(std::string_view name) {
    constexpr std::string_view prefix = "Pro Tools Edit";
    constexpr std::string_view suffix = ".wav";
    const std::string trimmed = trimSpaces(name);
    const std::string_view file = withoutTrailing(trimmed, "*");
    if (file == "ProTools_Data.wav")
        return 1;
    if (!file.starts_with(prefix) || !file.ends_with(suffix))
        return std::nullopt;
    const std::string number = trimSpaces(withoutSuffix(file.substr(prefix.size()), suffix));
    // "Pro Tools Edit.wav" carries no number and counts as tab 1.
    return number.empty() ? 1 : tabNumber(number);
}

} // namespace qm::EditorTabName
