/*
 * Finds known names in a text by walking a trie of decomposed, case-folded bytes. add() files each
 * name under such bytes, and found() goes through the text one code point at a time, has a Reader
 * turn each into the same kind of bytes, and asks longestAt() for a name that starts there. The
 * scope of a name and what stands just before and after it decide whether it counts. Offsets are
 * bytes of the text as given, so a match may differ in length from the name that was added.
 */
#include "QMCore/diagnostics/NameMatcher.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>

namespace qm {
namespace {

/// As `\w` has it.
bool isWordCharacter(char32_t point) {
    // Marks count, so "Jose" is no whole word in a "José" whose accent is a code point of its own.
    constexpr auto categories = U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK;
    return isLetter(point) || (U_GET_GC_MASK(static_cast<UChar32>(point)) & categories) != 0 || point == U'\u200C' ||
           point == U'\u200D';
}

/// What matching needs to know of a code point.
struct Symbol {
    std::string caseless;
    bool inWord = false;

    static Symbol of(char32_t point) {
        std::string folded;
        // "É" becomes "E" and an accent, then "e" and that accent, just as "é" does. Folding
        // doesn't promise decomposed output, hence the second nfd().
        icu::UnicodeString::fromUTF8(nfd(utf8({&point, 1}))).foldCase().toUTF8String(folded);
        return {nfd(folded), isWordCharacter(point)};
    }
};

const std::array<Symbol, 128>& asciiSymbols() {
    static const auto symbols = [] {
        std::array<Symbol, 128> all;
        for (char32_t point = 0; point < all.size(); ++point)
            all[point] = Symbol::of(point);
        return all;
    }();
    return symbols;
}

} // namespace

std::string caseless(std::string_view text) {
    std::string folded;
    // Must give the same bytes for a code point as Reader::take(), or names in the trie would not
    // be met in a text.
    for (const char32_t point : codePoints(text))
        folded += point < asciiSymbols().size() ? asciiSymbols()[point].caseless : Symbol::of(point).caseless;
    return folded;
}

/// A text as its symbols, each of which is worked out once.
class NameMatcher::Reader {
public:
    explicit Reader(std::string_view text) : text(text) {}

    bool endsAt(std::size_t offset) const { return offset >= text.size(); }
    bool wordAt(std::size_t offset) { return !endsAt(offset) && take(offset).inWord; }
    /// A colon that goes on to a folder or file, as after a volume's name in Pro Tools' paths.
    bool colonPathAt(std::size_t offset) const {
        // True at the colon of "Disk:Song", false at those of "Reason: x" and "a::b".
        return offset + 1 < text.size() && text[offset] == ':' && text[offset + 1] != ':' &&
               !std::isspace(static_cast<unsigned char>(text[offset + 1]));
    }

    bool holdsAt(std::size_t start, std::size_t end, const std::vector<std::string>& forms) const {
        return std::ranges::find(forms, text.substr(start, end - start)) != forms.end();
    }

    /// Moves the offset past it.
    const Symbol& take(std::size_t& offset) {
        UChar32 point = 0;
        // Ill-formed bytes read as U+FFFD and still move the offset, so a search always ends.
        U8_NEXT_OR_FFFD(text, offset, text.size(), point);
        if (point < std::ssize(ascii))
            return ascii[static_cast<std::size_t>(point)];
        // References into an unordered_map outlive later insertions, so a returned Symbol stays
        // valid.
        const auto [entry, isNew] = others.try_emplace(point);
        if (isNew)
            entry->second = Symbol::of(static_cast<char32_t>(point));
        return entry->second;
    }

private:
    std::string_view text;
    const std::array<Symbol, 128>& ascii = asciiSymbols();
    std::unordered_map<UChar32, Symbol> others;
};

void NameMatcher::add(std::string_view name, const std::string& replacement, Scope scope) {
    const bool wholeWord = std::ranges::all_of(codePoints(name), isWordCharacter);
    // Several accents on one letter can come in another order once the letter has taken one of them in.
    for (const std::string& form : {std::string(name), nfc(name), nfd(name)}) {
        std::size_t at = 0;
        for (const char byte : caseless(form)) {
            if (nodes[at].edges.find(byte) == std::string::npos) {
                nodes[at].edges += byte;
                // The index that the node added next will have. Indexes are kept, not pointers, as
                // growing the vector moves its nodes.
                nodes[at].children.push_back(nodes.size());
                nodes.emplace_back();
            }
            at = nodes[at].children[nodes[at].edges.find(byte)];
        }
        if (!nodes[at].name)
            nodes[at].name = Name{replacement, wholeWord, scope};
        // Relies on Scope being declared from narrowest to widest, as does the comparison in
        // longestAt().
        nodes[at].name->scope = std::max(nodes[at].name->scope, scope);
        if (!holds(nodes[at].name->forms, form))
            nodes[at].name->forms.push_back(form);
    }
}

std::vector<NameMatcher::Found> NameMatcher::found(std::string_view text, bool inCrashReport) const {
    std::vector<Found> all;
    Reader reader(text);
    std::size_t after = 0;
    Before before{.inCrashReport = inCrashReport};
    for (std::size_t offset = 0; !reader.endsAt(offset);) {
        // Offsets within the last match are not searched but still stepped through, to keep
        // `before` up to date.
        if (const Match match = offset < after ? Match{} : longestAt(reader, offset, before); match.name) {
            // The replacement belongs to the trie, so a later add() may leave this pointer
            // dangling.
            all.push_back({offset, match.end, &match.name->replacement});
            after = match.end;
        }
        // Has to come before take(), which moves the offset on.
        before.separator = text[offset] == '/' || text[offset] == ':' || text[offset] == '\\' || text[offset] == '~';
        before.word = reader.take(offset).inWord;
    }
    return all;
}

const NameMatcher::Node* NameMatcher::descend(const Node* node, std::string_view bytes) const {
    for (const char byte : bytes) {
        const std::size_t edge = node->edges.find(byte);
        if (edge == std::string::npos)
            return nullptr;
        node = &nodes[node->children[edge]];
    }
    return node;
}

NameMatcher::Match NameMatcher::longestAt(Reader& text, std::size_t start, Before before) const {
    const auto fits = [&](const Name& name, std::size_t end) {
        const bool asText = name.scope == Scope::text || (name.scope >= Scope::crashReports && before.inCrashReport) ||
                            (name.scope == Scope::asWritten && text.holdsAt(start, end, name.forms));
        // With "Kick" in scope `path`, "/Kick.wav" and "Kick:Audio" fit, but "/Kicks" and "the
        // Kick track" don't.
        const bool inPath = (before.separator && !text.wordAt(end)) || (!before.word && text.colonPathAt(end));
        return inPath || (asText && !(name.wholeWord && (before.word || text.wordAt(end))));
    };
    Match longest;
    const Node* node = &nodes.front();
    for (std::size_t end = start; node && !text.endsAt(end);) {
        // One code point may take several edges: "ß" gives "ss", so "Strasse" is found in
        // "Straße", but a name can't end halfway through it.
        node = descend(node, text.take(end).caseless);
        // A longer name that doesn't fit leaves the shorter one standing: in "Big Red is", "Big"
        // is kept if "Big Red" counts only in paths.
        if (node && node->name && fits(*node->name, end))
            longest = {&*node->name, end};
    }
    return longest;
}

} // namespace qm
