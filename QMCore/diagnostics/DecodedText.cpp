/*
 * Reads a text out of its escaped spellings while keeping, for each byte read, the raw bytes it
 * came from. The helpers scan a text and return edits in that text's own positions, changing
 * nothing themselves; `rewritten` applies such a list and carries the origins along, so that a
 * chain of readings still points at the first raw text. A list of edits fits only the text it was
 * made from, so each step scans the result of the step before. What is then found goes back
 * through `raw` to `rewrite`.
 */
#include "QMCore/diagnostics/DecodedText.h"

#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace qm {
namespace {

using Edit = DecodedText::Edit;

std::optional<unsigned> hexAt(std::string_view text, std::size_t at, std::size_t digits) {
    unsigned value = 0;
    if (at + digits > text.size())
        return std::nullopt;
    const char* end = text.data() + at + digits;
    // from_chars stops at the first character that is no hex digit, so success alone isn't enough:
    // of "2G" it reads the 2 and stops short of `end`, which counts as no number.
    const auto [stop, error] = std::from_chars(text.data() + at, end, value, 16);
    return stop == end && error == std::errc() ? std::optional(value) : std::nullopt;
}

/// A "\u" escape at the place, or two of them for a character beyond the first plane, and how many bytes they take.
std::optional<std::pair<char32_t, std::size_t>> codeUnitsAt(std::string_view text, std::size_t at) {
    constexpr std::size_t escape = 6;
    const auto unit = text.substr(at, 2) == "\\u" ? hexAt(text, at + 2, 4) : std::nullopt;
    if (!unit)
        return std::nullopt;
    if (*unit < 0xD800 || *unit >= 0xE000)
        return std::pair(static_cast<char32_t>(*unit), escape);
    // The first escape has all its six bytes by now, so `at + escape` is at most the text's size,
    // beyond which substr would throw. Only a high half, below 0xDC00, looks for a partner.
    const auto low =
        *unit < 0xDC00 && text.substr(at + escape, 2) == "\\u" ? hexAt(text, at + escape + 2, 4) : std::nullopt;
    if (low && *low >= 0xDC00 && *low < 0xE000)
        return std::pair(static_cast<char32_t>(0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00)), 2 * escape);
    // Half a pair has no UTF-8 of its own. It takes just its six bytes, so that what follows is
    // read for itself.
    return std::pair(U'\uFFFD', escape);
}

std::string utf8Of(char32_t point) {
    return utf8({&point, 1});
}

/// Escapes of JSON and of a shell; with `inString`, all those of a JSON string, else only those that stand for a
/// slash, a space or a character that JSON's syntax doesn't need escaped.
std::vector<Edit> backslashEscapes(std::string_view text, bool inString) {
    std::vector<Edit> edits;
    for (std::size_t at = text.find('\\'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('\\', at)) {
        const char next = text[at + 1];
        if (const auto units = next == 'u' ? codeUnitsAt(text, at) : std::nullopt;
            units && (inString || (units->first >= 0x20 && units->first != '"' && units->first != '\\'))) {
            edits.push_back({{at, at + units->second}, utf8Of(units->first)});
            at += units->second;
            continue;
        }
        constexpr std::string_view escaped = "\"\\/bfnrt";
        constexpr std::string_view meant = "\"\\/\b\f\n\r\t";
        if (const std::size_t which = escaped.find(next); inString && which != std::string_view::npos)
            edits.push_back({{at, at + 2}, std::string(1, meant[which])});
        else if (next == '/' || next == ' ')
            edits.push_back({{at, at + 2}, std::string(1, next)});
        // An escaped backslash escapes nothing after it.
        at += 2;
    }
    return edits;
}

/// A query's "+" in an address, for a space.
std::vector<Edit> queryPluses(std::string_view text) {
    static const Regex query(R"(\b[A-Za-z][A-Za-z0-9+.-]*://[^\s?"'<>]*\?[^\s"'<>#]*)");
    std::vector<Edit> edits;
    if (contains(text, "://") && contains(text, "+"))
        for (const RegexMatch& address : query.allMatches(text))
            for (std::size_t at = text.find('?', address.begin); at < address.end; ++at)
                if (text[at] == '+')
                    edits.push_back({{at, at + 1}, " "});
    return edits;
}

/// Each percent escape of a character that isn't a control character: one byte, or the bytes of one character
/// beyond ASCII.
std::vector<Edit> percentEscapes(std::string_view text) {
    std::vector<Edit> edits;
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
        std::string bytes;
        std::size_t end = at;
        // Gathers bytes until they make one character: `%C3` alone isn't valid UTF-8, but with
        // `%A9` it is "é", one edit over six bytes. An ASCII byte is a character by itself and
        // can't continue a begun one.
        for (; end < text.size() && text[end] == '%'; end += 3) {
            const auto byte = hexAt(text, end + 1, 2);
            if (!byte || *byte < 0x20 || *byte == 0x7F || (*byte < 0x80 && !bytes.empty()))
                break;
            bytes += static_cast<char>(*byte);
            if (*byte < 0x80 || isValidUtf8(bytes)) {
                end += 3;
                break;
            }
        }
        // Bytes that never became valid give no edit, and the search goes on from the next percent
        // sign. After an edit, `end - 1` makes the loop's `at + 1` resume right behind it.
        if (!bytes.empty() && isValidUtf8(bytes)) {
            edits.push_back({{at, end}, bytes});
            at = end - 1;
        }
    }
    return edits;
}

/// A share of a file server is mounted under its name; Windows writes a path from the top of its disk.
std::vector<Edit> otherWaysOfPaths(std::string_view text) {
    static const Regex share(R"((?<=(?i:afp|smb|cifs|nfs)://[^/\s"']{1,255})/(?=[^/\s]))");
    // The path may hold spaces, so it runs on to a " · ", a quote, a tab or the end of its line.
    static const Regex windows(R"re((?:^|(?<=[\s"'=(]))[A-Za-z]:\\[^\\\s][^\n"\t]*?(?= · |["\t]|$))re",
                               {.anchorsMatchLines = true});
    std::vector<Edit> edits;
    if (contains(text, "://"))
        for (const RegexMatch& found : share.allMatches(text))
            edits.push_back({{found.begin, found.end}, " /Volumes/"});
    if (contains(text, ":\\"))
        for (const RegexMatch& found : windows.allMatches(text)) {
            // In `D:\Jobs\x.wav` the first three bytes become one slash, then the backslash at 7
            // another. The loop also ends when find gives npos, which is beyond any `found.end`.
            edits.push_back({{found.begin, found.begin + 3}, "/"});
            for (std::size_t at = text.find('\\', found.begin + 3); at < found.end; at = text.find('\\', at + 1))
                edits.push_back({{at, at + 1}, "/"});
        }
    return edits;
}

/// In order, of edits that meet the first and then the longest.
std::vector<Edit> apart(std::vector<Edit> edits) {
    // Of the spans 0–3, 0–5, 4–6 and 5–7 this keeps 0–5 and 5–7: spans that only touch don't meet.
    std::ranges::sort(edits, [](const Edit& a, const Edit& b) {
        return a.span.begin != b.span.begin ? a.span.begin < b.span.begin : a.span.end > b.span.end;
    });
    std::vector<Edit> kept;
    for (Edit& edit : edits)
        if (kept.empty() || edit.span.begin >= kept.back().span.end)
            kept.push_back(std::move(edit));
    return kept;
}

} // namespace

DecodedText::DecodedText(std::string_view raw, std::size_t offset)
    : plain(raw), offset(offset), rawEnd(offset + raw.size()) {}

// `toRaw` is either empty, with each byte at its own place after `offset`, or exactly as long as
// `plain`.
DecodedText::Span DecodedText::rawOf(std::size_t byte) const {
    if (toRaw.empty())
        return {offset + byte, offset + byte + 1};
    return toRaw[byte];
}

DecodedText::Span DecodedText::raw(Span span) const {
    if (span.begin >= span.end)
        return span.begin < plain.size() ? Span{rawOf(span.begin).begin, rawOf(span.begin).begin}
                                         : Span{rawEnd, rawEnd};
    return {rawOf(span.begin).begin, rawOf(span.end - 1).end};
}

DecodedText DecodedText::slice(Span span) const {
    DecodedText part;
    part.plain = plain.substr(span.begin, span.end - span.begin);
    part.offset = offset + span.begin;
    part.rawEnd = raw(span).end;
    if (!toRaw.empty())
        part.toRaw.assign(toRaw.begin() + static_cast<std::ptrdiff_t>(span.begin),
                          toRaw.begin() + static_cast<std::ptrdiff_t>(span.end));
    return part;
}

// The edits' spans are positions in `plain`, not in the raw text. Without edits the copy keeps its
// empty `toRaw`.
DecodedText DecodedText::rewritten(const std::vector<Edit>& unordered) const {
    if (unordered.empty())
        return *this;
    DecodedText result;
    result.offset = offset;
    result.rawEnd = rawEnd;
    result.plain.reserve(plain.size());
    result.toRaw.reserve(plain.size());
    std::size_t copied = 0;
    const auto copy = [&](std::size_t end) {
        result.plain.append(plain, copied, end - copied);
        for (; copied < end; ++copied)
            result.toRaw.push_back(rawOf(copied));
    };
    for (const Edit& edit : apart(unordered)) {
        copy(edit.span.begin);
        const Span from = raw(edit.span);
        result.plain += edit.with;
        result.toRaw.insert(result.toRaw.end(), edit.with.size(), from);
        copied = edit.span.end;
    }
    copy(plain.size());
    return result;
}

DecodedText DecodedText::withJsonEscapesRead() const {
    return rewritten(backslashEscapes(plain, true));
}

DecodedText DecodedText::plainly() const {
    const DecodedText unescaped = rewritten(backslashEscapes(plain, false));
    // Pluses come before percent escapes: a `%2B` stands for a real plus, which would become a
    // space if it were decoded first.
    DecodedText decoded = unescaped.rewritten(queryPluses(unescaped.plain));
    // An address within another's query is escaped once more.
    constexpr int deepest = 3;
    // Each pass takes off one layer: `%252520` becomes `%2520`, then `%20`, then a space.
    for (int depth = 0; depth < deepest && contains(decoded.plain, "%"); ++depth)
        decoded = decoded.rewritten(percentEscapes(decoded.plain));
    return decoded.rewritten(otherWaysOfPaths(decoded.plain));
}

// The spans count from the beginning of `raw` itself, so they have to come from a DecodedText
// whose offsets do too.
std::string DecodedText::rewrite(std::string_view raw, std::vector<Edit> edits) {
    std::string text;
    text.reserve(raw.size());
    std::size_t copied = 0;
    for (const Edit& edit : apart(std::move(edits)))
        if (edit.span.end > edit.span.begin) {
            text.append(raw, copied, edit.span.begin - copied).append(edit.with);
            copied = edit.span.end;
        }
    return text.append(raw, copied);
}

} // namespace qm
