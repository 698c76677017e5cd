/*
 * Converts, normalizes, counts and classifies Unicode text through ICU, taking and returning
 * UTF-8. Case changes pass through ICU's UTF-16 strings, while validation and code point decoding
 * read the bytes directly. Character functions share one list of byte boundaries, and comparisons
 * use composed normal forms, with a shortcut for ASCII. The root locale is used throughout, so
 * results don't depend on the user's language.
 */
#include "QMCore/support/Unicode.h"

#include "QMCore/support/Text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace qm {
namespace {

bool isAscii(std::string_view text) {
    // Read as unsigned, since a signed char of a non-ASCII byte is negative and would pass the
    // test.
    return std::ranges::all_of(text, [](unsigned char byte) { return byte < 0x80; });
}

icu::UnicodeString toUnicode(std::string_view text) {
    // Invalid bytes become U+FFFD here, so callers that must keep them have to check first.
    return icu::UnicodeString::fromUTF8({text.data(), static_cast<std::int32_t>(text.size())});
}

std::string fromUnicode(const icu::UnicodeString& text) {
    std::string bytes;
    return text.toUTF8String(bytes);
}

template <const icu::Normalizer2* (*Form)(UErrorCode&)>
std::string normalized(std::string_view text) {
    // ASCII is the same in each normal form. Invalid text is returned byte for byte, as converting
    // it would replace the bad bytes and could make different texts equal.
    if (isAscii(text) || !isValidUtf8(text))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    // Each form has its own instantiation and so its own static. ICU owns the normalizer, which
    // must not be deleted.
    static const icu::Normalizer2* const normalizer = Form(status);
    return fromUnicode(normalizer->normalize(toUnicode(text), status));
}

std::string folded(std::string_view text) {
    // Composed after folding, since folding can leave text that isn't in normal form.
    return nfc(fromUnicode(toUnicode(text).foldCase()));
}

/// The byte offsets between characters, from 0 to the text's size.
std::vector<std::size_t> characterBounds(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // The iterator holds a text and a position, so each thread has its own, reused between calls
    // because creating one is costly.
    thread_local const std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::LocalUTextPointer source(utext_openUTF8(nullptr, text.data(), std::ssize(text), &status));
    breaks->setText(source.getAlias(), status);
    std::vector<std::size_t> bounds;
    // Offsets count bytes because the source is UTF-8. "né" gives 0, 1, 3, and empty text gives
    // just 0, so the list isn't empty and the functions below can subtract 1 from its size.
    for (std::int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
        bounds.push_back(static_cast<std::size_t>(at));
    return bounds;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    UChar32 point = 0;
    // U8_NEXT gives a negative value for an ill-formed sequence, which ends the loop. Starting
    // from 0 makes empty text valid.
    for (std::size_t offset = 0; offset < bytes.size() && point >= 0;)
        U8_NEXT(bytes, offset, bytes.size(), point);
    return point >= 0;
}

std::string repairedUtf8(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : utf8(codePoints(bytes));
}

std::u32string codePoints(std::string_view text) {
    std::u32string points;
    // A code point takes at least one byte, so the byte count is enough room.
    points.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        UChar32 point = 0;
        U8_NEXT_OR_FFFD(text, offset, text.size(), point);
        points.push_back(static_cast<char32_t>(point));
    }
    return points;
}

std::string utf8(std::u32string_view points) {
    // Room for the longest encoding of each point, since the append below checks no bounds; the
    // final resize cuts what wasn't used.
    std::string text(points.size() * U8_MAX_LENGTH, '\0');
    std::size_t size = 0;
    for (const char32_t point : points) {
        // Surrogates and values above U+10FFFF have no UTF-8 form.
        const char32_t valid = point > UCHAR_MAX_VALUE || U_IS_SURROGATE(point) ? U'\uFFFD' : point;
        U8_APPEND_UNSAFE(text, size, valid);
    }
    text.resize(size);
    return text;
}

std::vector<std::string> characters(std::string_view text) {
    const std::vector<std::size_t> bounds = characterBounds(text);
    std::vector<std::string> found;
    for (std::size_t i = 1; i < bounds.size(); ++i)
        found.emplace_back(text.substr(bounds[i - 1], bounds[i] - bounds[i - 1]));
    return found;
}

std::size_t characterCount(std::string_view text) {
    return characterBounds(text).size() - 1;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    const std::vector<std::size_t> bounds = characterBounds(text);
    // A count beyond the text is held to the last boundary and gives all of it; 0 gives empty
    // text.
    return std::string(text.substr(0, bounds[std::min(count, bounds.size() - 1)]));
}

std::string nfc(std::string_view text) {
    return normalized<icu::Normalizer2::getNFCInstance>(text);
}

std::string nfd(std::string_view text) {
    return normalized<icu::Normalizer2::getNFDInstance>(text);
}

bool sameText(std::string_view a, std::string_view b) {
    // Two differing ASCII texts can't be equal in normal form. One ASCII side isn't enough to
    // decide: the Kelvin sign U+212A composes to a plain "K".
    return a == b || (!(isAscii(a) && isAscii(b)) && nfc(a) == nfc(b));
}

bool TextLess::operator()(std::string_view a, std::string_view b) const {
    // ASCII is its own normal form, so both branches give one consistent order, in which texts
    // equal by sameText() are equivalent.
    return isAscii(a) && isAscii(b) ? a < b : nfc(a) < nfc(b);
}

std::string lowercased(std::string_view text) {
    return fromUnicode(toUnicode(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    return fromUnicode(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string capitalized(std::string_view text) {
    const std::string first = firstCharacters(text, 1);
    // The rest is cut by the original first character's size, as upper case may be longer: "ßa"
    // gives "SSa".
    return uppercased(first).append(text.substr(first.size()));
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    // Folding both sides lets "STRASSE" contain "straße", since ß folds to "ss".
    return contains(folded(text), folded(part));
}

bool isLetter(char32_t point) {
    return u_isUAlphabetic(static_cast<UChar32>(point)) != 0;
}

bool isNumber(char32_t point) {
    // Goes by general category: decimal digits, letter numbers such as Roman numerals, and others
    // such as fractions.
    return (U_GET_GC_MASK(static_cast<UChar32>(point)) & U_GC_N_MASK) != 0;
}

bool hasNumericType(char32_t point) {
    // Wider than isNumber(): the ideograph for one, U+4E00, is a letter by category but has a
    // numeric type.
    return u_getIntPropertyValue(static_cast<UChar32>(point), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isBlank(char32_t point) {
    return point == U' ' || point == U'\t' || (point >= 0x80 && u_isblank(static_cast<UChar32>(point)) != 0);
}

bool isLineBreak(char32_t point) {
    // The range covers LF, vertical tab, form feed and CR. None of these is blank to isBlank(), so
    // trimSpaces() stops at them.
    return (point >= U'\n' && point <= U'\r') || point == U'\u0085' || point == U'\u2028' || point == U'\u2029';
}

} // namespace qm
