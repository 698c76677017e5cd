#pragma once

#include "QMCore/diagnostics/LoggedPaths.h"
#include "QMCore/diagnostics/NameMatcher.h"
#include "QMCore/support/Unicode.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qm {

/// Replaces the user's names in the texts of a log pack by short keyed codes. Under one secret a name always gets the
/// same code, and nobody can turn a code back into its name. It learns from every text first, and then scrubs them.
///
/// Learning gathers what each text says of a name into one entry per name, whatever its spelling, case or normal form.
/// Only when the first text is scrubbed is each entry settled: its kind, where it is replaced and its code follow from
/// all that was learned of it, so the order in which the texts are read changes nothing.
class LogPrivacy {
public:
    enum class Kind { session, clip, movie, file, folder, drive };
    /// Who wrote a text, which says how far its names may be trusted to be the user's.
    enum class Source { ownLog, readsTrace, otherProgram, crashReport };
    using Names = std::map<std::string, std::string, TextLess>;

    static constexpr std::size_t secretSize = 32;
    static std::string newSecret();

    explicit LogPrivacy(std::string secret, LoggedPaths::Host host = {});

    /// A text of the pack by who wrote it, and its file's name.
    void learn(Source source, std::string_view fileName, std::string_view text);
    /// The text with every name that its views show replaced in the raw bytes it was written in, so that JSON stays
    /// JSON and every other byte keeps its place. What other programs wrote has the names that only they teach
    /// replaced wherever they stand.
    std::string scrub(Source source, std::string_view text) const;
    /// A file's name, of which a crash report's may end in the computer's.
    std::string scrubName(Source source, std::string_view fileName) const;

    /// A path in a home or on a drive; any other teaches nothing.
    void learnPath(std::string_view path);
    /// A file's or a tab's name.
    void learnFile(std::string_view name);

    /// Each learned name, in every spelling met and flattened, and its code.
    const Names& names() const { return settled().names; }
    /// Lists the codes, and tells of each name only which troublesome characters it has.
    std::string legend() const;

    /// With an underscore for each character but letters, numbers, spaces and hyphens.
    static std::string flatten(std::string_view text);
    static std::string describe(std::string_view name);

private:
    using Scope = NameMatcher::Scope;

    /// All that the texts say of one name.
    struct Entry {
        /// Of the kinds met, the one that wins.
        Kind kind = Kind::folder;
        /// The widest place met.
        Scope scope = Scope::path;
        /// Whether it is looked for in the texts, which a computer's name too short or common is not.
        bool searched = false;
        bool computer = false;
        /// As met, each also flattened.
        std::set<std::string> spellings;
        /// As met, of which the first describes the name in the legend.
        std::set<std::string> written;
    };

    /// What the entries give once every text is read.
    struct Settled {
        Names names;
        /// By the computer's name as a crash report's file name ends with it.
        std::map<std::string, std::string> computers;
        /// By code.
        std::map<std::string, std::string> notes;
        NameMatcher matcher;
    };

    void add(std::string_view candidate, Kind kind, Scope widest = Scope::text);
    Entry& record(const std::string& name, Kind kind, Scope scope, bool searched);
    /// Made of word characters alone, as a word of the log is.
    static bool isOneWord(std::string_view name);
    /// Long enough not to be found all over the log's own words.
    static bool isLongEnough(std::string_view name);
    std::string standIn(std::string_view canonical, Kind kind, std::size_t bytes) const;
    const Settled& settled() const;
    Settled settle() const;

    /// A text as it is read: decoded once, each byte with the raw bytes it came from, with this user's home as
    /// "/Users/USER". A crash report in JSON is read string by string, keys too, and a JSON text within a string at
    /// its own depth; what lies between the strings of JSON that doesn't parse is read as text too.
    struct View {
        DecodedText decoded;
        /// In the raw text, which write this user's home as "USER"'s in the spelling of its slashes.
        std::vector<DecodedText::Edit> homes;
        /// A string of a crash report in JSON.
        bool wholeString = false;
    };
    std::vector<View> views(Source source, std::string_view text) const;
    /// Its paths, the names that Quillmar's own lines carry, and the files named in quote marks.
    void learnLine(std::string_view line);
    void learnMentions(std::string_view line);
    void learnOtherName(std::string_view item);
    void learnProToolsSessions(std::string_view trace);
    void learnTabs(std::string_view trace);
    /// Each path that the scanner finds, as its source's paths are learned: what only a path outside the homes and
    /// drives in another program's text teaches is replaced elsewhere only in paths, as programs name their own
    /// folders like words too.
    void learnPathsIn(std::string_view line);
    void learnQuotedFiles(std::string_view line);
    void learnComputers(std::string_view plainText);
    void learnComputer(std::string_view computer);
    /// A crash report also names what the system and other programs keep, whose names aren't the user's.
    void learnCrashPath(std::string_view path);
    void learnAnyPath(std::string_view path);
    /// Of a path's last pieces, those that lead to Quillmar's own bundle or a copy of it by its name, and those that
    /// lie in it too.
    struct Own {
        std::size_t leading = 0;
        std::size_t all = 0;
    };
    Own ownPieces(std::string_view path, std::size_t last) const;
    /// The folders that lead to Quillmar are replaced only in paths, as a folder named "build" is a word of the log
    /// too; what lies in its bundle is left out.
    void learnPieces(const std::vector<std::string>& pieces, Own own);
    void learnLastPiece(std::string_view piece);

    /// Sets the source of the text being learned from for as long as it lives.
    class Reading;

    std::string key;
    LoggedPaths::Host host;
    /// The bundle's path as the logs write it, with "USER" for its home's user: the pieces that lead to it.
    std::vector<std::string> bundlePieces;
    /// By each name's canonical form.
    std::map<std::string, Entry> lexicon;
    /// Of the text being learned from. A crash report's names count elsewhere only in paths, so that a folder named by
    /// the system or a program ("Plug-Ins") never takes the place of the log's own words; Pro Tools' log's and the
    /// video engine's words may be Quillmar's too ("Launch"), so a name made of word characters alone that they teach
    /// counts elsewhere only in paths and in the letter case in which it was met.
    Source source = Source::ownLog;
    /// Narrower still where a rule knows its names may be the system's or a program's.
    Scope reach = Scope::text;
    /// The names of users' folders, replaced by "USER" in paths.
    std::set<std::string> users;
    /// The candidates that are no names.
    std::unordered_set<std::string> refused;
    /// The computers with whose names crash reports' file names end, as they are written there.
    std::set<std::string> computers;
    mutable std::optional<Settled> settledEntries;
};

std::string_view rawValue(LogPrivacy::Kind kind);

} // namespace qm
