#pragma once

#include "QMCore/diagnostics/LoggedPaths.h"
#include "QMCore/diagnostics/NameMatcher.h"
#include "QMCore/support/Unicode.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace qm {

/// Replaces the user's names in the texts of a log pack by short keyed codes. Under one secret a name always gets the
/// same code, and nobody can turn a code back into its name. It learns from every text first, and then scrubs them.
class LogPrivacy {
public:
    enum class Kind { session, clip, movie, file, folder, drive };
    using Names = std::map<std::string, std::string, TextLess>;

    static constexpr std::size_t secretSize = 32;
    static std::string newSecret();

    explicit LogPrivacy(std::string secret, LoggedPaths::Host host = {});

    /// Quillmar's own event log.
    void learnLog(std::string_view text);
    /// Pro Tools' log or the Avid Video Engine's.
    void learnTrace(std::string_view text);
    /// One of Quillmar's crash reports, plain or in JSON, by its file's name and its text.
    void learnCrash(std::string_view fileName, std::string_view text);
    /// A reads trace, which can outlive the log lines that named its tabs.
    void learnReads(std::string_view text);
    /// A path in a home or on a drive; any other teaches nothing.
    void learnPath(std::string_view path);
    /// A file's or a tab's name.
    void learnFile(std::string_view name);

    /// Each learned name, also flattened, and its code.
    const Names& names() const { return names_; }
    std::string scrub(std::string_view text) const;
    /// A crash report's text. What is in JSON has each of its strings, keys too, decoded and scrubbed as text, and
    /// stays JSON; so does a JSON text within a string, at its own depth. JSON cut off, or with an escape that JSON
    /// doesn't allow, is read as far as it goes, and what lies between its strings is scrubbed as text too.
    std::string scrubCrash(std::string_view text) const;
    /// Pro Tools' log or the video engine's, whose words aren't Quillmar's: what a crash report has replaced wherever
    /// it stands is replaced so here too.
    std::string scrubTrace(std::string_view text) const;
    /// A crash report's file name, which may end in the computer's.
    std::string scrubCrashName(std::string_view fileName) const;
    /// Lists the codes, and tells of each name only which troublesome characters it has.
    std::string legend() const;

    /// With an underscore for each character but letters, numbers, spaces and hyphens.
    static std::string flatten(std::string_view text);
    static std::string describe(std::string_view name);

private:
    using Scope = NameMatcher::Scope;

    void add(std::string_view candidate, Kind kind, Scope widest = Scope::text);
    /// Made of word characters alone, as a word of the log is.
    static bool isOneWord(std::string_view name);
    /// For a name that is known already, and may now be replaced in more places.
    void widen(const std::string& name, Scope scope);
    void match(const std::string& form, const std::string& code, Scope scope);
    std::string standIn(std::string_view name, Kind kind) const;

    std::string scrubCrashJson(std::string_view json) const;
    std::string scrubCrashText(std::string_view text) const;
    /// Each string of a crash report in JSON, and of the JSON texts within them.
    void learnCrashJson(std::string_view json);
    void learnCrashText(std::string_view text);

    /// With plainly written slashes, and without what the user's folders give away.
    std::string plain(std::string_view text) const;
    /// Text that `plain` has given.
    void learnLines(std::string_view plainText, bool fromCrashReport = false);
    /// A crash report also names what the system and other programs keep, whose names aren't the user's.
    void learnLine(std::string_view line, bool fromCrashReport = false);
    void learnSessionRead(std::string_view line);
    void learnLinkedMovies(std::string_view line);
    void learnMappedClips(std::string_view line);
    void learnUnmappedClips(std::string_view line);
    void learnMentions(std::string_view line);
    void learnOtherName(std::string_view item);
    void learnClosedSession(std::string_view colonPath);
    void learnTraceLine(std::string_view line);
    void learnComputers(std::string_view plainText);
    void learnComputer(std::string_view computer);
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

    std::string key;
    LoggedPaths::Host host;
    /// The bundle's path as the logs write it once the user's folders are left out: the pieces that lead to it.
    std::vector<std::string> bundlePieces;
    Names names_;
    /// The names that are replaced in some places only, with where.
    std::map<std::string, Scope, TextLess> narrowed;
    /// Where the names being learned count. A crash report's count elsewhere only in paths, so that a folder named by
    /// the system or a program ("Plug-Ins") never takes the place of the log's own words.
    Scope learning = Scope::text;
    /// Whether they come from Pro Tools' log or the video engine's, whose words may be Quillmar's too ("Launch"): a
    /// name made of word characters alone counts elsewhere only in paths and in the letter case in which it was met.
    bool fromOtherPrograms = false;
    /// The computers with whose names crash reports' file names end, and their codes; also those named too short or
    /// too common to be looked for anywhere else.
    std::map<std::string, std::string> computers;
    /// By code: the description of the first name that got it.
    std::map<std::string, std::string> notes;
    NameMatcher matcher;
};

std::string_view rawValue(LogPrivacy::Kind kind);

} // namespace qm
