#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8 in std::string, and so are raw bytes. Functions here work on bytes; Unicode.h has those that know
// about characters, case and normal forms.
namespace qm {

bool contains(std::string_view text, std::string_view part);
/// With the letters A to Z matching in either case, and the text not folded as a whole.
bool containsIgnoringAsciiCase(std::string_view text, std::string_view part);

/// Without leading and trailing blanks (tab and Unicode's spaces); line breaks stay.
std::string trimSpaces(std::string_view text);
/// Without leading and trailing blanks and line breaks.
std::string trimSpacesAndNewlines(std::string_view text);

/// Every piece between separators, empty ones included: at least one.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::vector<std::string> splitDroppingEmpty(std::string_view text, std::string_view separator);
/// The non-empty lines, ended by LF, CR, CR LF or one of Unicode's other line breaks.
std::vector<std::string> nonEmptyLines(std::string_view text);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
/// The text without the prefix or suffix, or unchanged when it has none.
std::string withoutPrefix(std::string_view text, std::string_view prefix);
std::string withoutSuffix(std::string_view text, std::string_view suffix);

constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
/// One or more of 0 to 9 and nothing else.
bool isAsciiDigits(std::string_view text);

/// Two lower-case hexadecimal digits per byte.
std::string hexText(std::string_view bytes);

} // namespace qm
