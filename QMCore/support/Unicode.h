#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

bool isValidUtf8(std::string_view bytes);
/// The bytes as text, each invalid sequence replaced by U+FFFD.
std::string repairedUtf8(std::string_view bytes);
std::u32string codePoints(std::string_view text);
std::string utf8(std::u32string_view points);

/// A character is what a reader takes for one: a grapheme cluster.
std::vector<std::string> characters(std::string_view text);
std::size_t characterCount(std::string_view text);
std::string firstCharacters(std::string_view text, std::size_t count);

/// The composed and decomposed normal forms. Bytes that aren't UTF-8 come back unchanged.
std::string nfc(std::string_view text);
std::string nfd(std::string_view text);
/// Equal apart from the normal form, which is how names and paths compare.
bool sameText(std::string_view a, std::string_view b);
/// Orders names in maps and sets so that both normal forms are one key.
struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
/// With its first character in upper case.
std::string capitalized(std::string_view text);
bool containsIgnoringCase(std::string_view text, std::string_view part);

bool isLetter(char32_t point);
bool isNumber(char32_t point);
/// Has a numeric value of any kind, as the digits do and so do the ideographs for numbers, which are letters.
bool hasNumericType(char32_t point);
bool isBlank(char32_t point);
bool isLineBreak(char32_t point);

} // namespace qm
