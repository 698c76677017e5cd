#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// The text with every code point decomposed and its case folded: the same for all ways of writing one name.
std::string caseless(std::string_view text);

/// Replaces any number of names in one pass, whose time doesn't depend on how many there are. A name is found in any
/// letter case and normal form; one made of word characters alone only as a whole word. The leftmost match wins, and
/// of those that start there the longest.
class NameMatcher {
public:
    /// Where a name is replaced. Some names are also words that the log uses for itself.
    enum class Scope {
        /// Only as a folder or file of a path: after a slash, a colon as Pro Tools writes paths or a backslash as
        /// Windows does, and not followed by a word character; or as the volume that begins a path written with colons.
        path,
        /// As in `text` within what other programs wrote (crash reports, Pro Tools' log), and elsewhere as in `path`.
        crashReports,
        /// As in `crashReports`, and elsewhere also in the letter case in which it was added, as the log's own words
        /// are in lower case or all in capitals.
        asWritten,
        /// Wherever it stands.
        text,
    };

    /// Of names that differ only in case or form, the first keeps its replacement; the widest scope counts.
    void add(std::string_view name, const std::string& replacement, Scope scope = Scope::text);
    /// Where a name stands in a text, and what replaces it.
    struct Found {
        std::size_t begin = 0;
        std::size_t end = 0;
        const std::string* replacement = nullptr;
    };
    /// Each name in the text, none overlapping, in one pass. A crash report here stands for any text that another
    /// program wrote.
    std::vector<Found> found(std::string_view text, bool inCrashReport = false) const;

private:
    struct Name {
        std::string replacement;
        bool wholeWord = false;
        Scope scope = Scope::text;
        /// As it was added, in each letter case.
        std::vector<std::string> forms;
    };

    /// In a trie over the names' caseless bytes.
    struct Node {
        /// The byte that leads to each child.
        std::string edges;
        std::vector<std::size_t> children;
        std::optional<Name> name;
    };

    struct Match {
        const Name* name = nullptr;
        std::size_t end = 0;
    };

    /// What lies just before a place in the text.
    struct Before {
        bool word = false;
        /// A slash, a colon or a backslash.
        bool separator = false;
        bool inCrashReport = false;
    };

    class Reader;

    const Node* descend(const Node* node, std::string_view bytes) const;
    Match longestAt(Reader& text, std::size_t start, Before before) const;

    std::vector<Node> nodes{1};
};

} // namespace qm
