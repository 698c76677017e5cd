/*
 * Searches, trims, splits and joins text held as UTF-8 bytes. Trimming and line splitting decode
 * code points one by one to recognize Unicode's blanks and line breaks, but cut at byte offsets.
 * The other functions compare bytes directly. Replacement is a split followed by a join, so the
 * rules of split() hold for it too.
 */
#include "QMCore/support/Text.h"

#include "QMCore/support/Unicode.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace qm {
namespace {

/// The code point at `offset`, which moves past it. Invalid bytes give U+FFFD.
char32_t nextPoint(std::string_view text, std::size_t& offset) {
    UChar32 point = 0;
    U8_NEXT_OR_FFFD(text, offset, text.size(), point);
    return static_cast<char32_t>(point);
}

std::string trim(std::string_view text, bool (*isTrimmed)(char32_t)) {
    // Both ends start at the text's size, so text made up wholly of trimmed characters gives an
    // empty result.
    std::size_t begin = text.size();
    std::size_t end = text.size();
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        if (!isTrimmed(nextPoint(text, offset))) {
            // The first kept character fixes begin, and each later one moves end past itself. " a
            // b " gives 1 and 4, so the inner blank stays.
            begin = std::min(begin, start);
            end = offset;
        }
    }
    return std::string(text.substr(begin, end - begin));
}

} // namespace

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view part) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // For an empty part std::search returns the start, which is also the end when the text is
    // empty; the last test makes that case true.
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end() ||
           part.empty();
}

std::string trimSpaces(std::string_view text) {
    return trim(text, isBlank);
}

std::string trimSpacesAndNewlines(std::string_view text) {
    return trim(text, [](char32_t point) { return isBlank(point) || isLineBreak(point); });
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator is found at 0 forever, so it skips the loop and gives the whole text as
    // one piece. "a,,b" cut at "," gives "a", "" and "b".
    for (std::size_t at = 0; !separator.empty() && (at = text.find(separator)) != std::string_view::npos;) {
        pieces.emplace_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> splitDroppingEmpty(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces = split(text, separator);
    std::erase(pieces, "");
    return pieces;
}

std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t end = offset;
        if (!isLineBreak(nextPoint(text, offset)))
            continue;
        // In CR LF the LF ends an empty line, which is dropped here, so the pair needs no case of
        // its own. A line of blanks counts as non-empty.
        if (end > begin)
            lines.emplace_back(text.substr(begin, end - begin));
        begin = offset;
    }
    // The last line may lack a line break.
    if (begin < text.size())
        lines.emplace_back(text.substr(begin));
    return lines;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const std::string& piece : pieces) {
        // Compares addresses, not contents, since a later piece may equal the first.
        if (&piece != &pieces.front())
            text += separator;
        text += piece;
    }
    return text;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // Inserted text isn't searched again: replacing "a" by "aa" in "aa" gives "aaaa". An empty
    // `from` leaves the text unchanged.
    return join(split(text, from), to);
}

std::string withoutPrefix(std::string_view text, std::string_view prefix) {
    return std::string(text.starts_with(prefix) ? text.substr(prefix.size()) : text);
}

std::string withoutSuffix(std::string_view text, std::string_view suffix) {
    // Takes off one suffix at most: "a//" without "/" is "a/".
    return std::string(text.ends_with(suffix) ? text.substr(0, text.size() - suffix.size()) : text);
}

bool isAsciiDigits(std::string_view text) {
    // all_of is true for an empty range, hence the first test.
    return !text.empty() && std::ranges::all_of(text, isAsciiDigit);
}

std::string hexText(std::string_view bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    // The bytes must be unsigned: a negative char would give a negative index after the shift.
    // Byte 0xAF has halves 10 and 15 and gives "af".
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

} // namespace qm
