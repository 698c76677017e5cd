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
    /// Lists the codes, and tells of each name only which troublesome characters it has.
    std::string legend() const;

    /// With an underscore for each character but letters, numbers, spaces and hyphens.
    static std::string flatten(std::string_view text);
    static std::string describe(std::string_view name);

private:
    void add(std::string_view candidate, Kind kind);
    std::string standIn(std::string_view name, Kind kind) const;

    /// With plainly written slashes, and without what the user's folders give away.
    std::string plain(std::string_view text) const;
    /// Text that `plain` has given.
    void learnLines(std::string_view plainText);
    void learnLine(std::string_view line);
    void learnSessionRead(std::string_view line);
    void learnLinkedMovies(std::string_view line);
    void learnMappedClips(std::string_view line);
    void learnUnmappedClips(std::string_view line);
    void learnMentions(std::string_view line);
    void learnOtherName(std::string_view item);
    void learnClosedSession(std::string_view colonPath);
    void learnAnyPath(std::string_view path);
    std::size_t ownPieces(std::string_view path, std::size_t last) const;
    /// Leaves out the first `own`, which are Quillmar's.
    void learnPieces(const std::vector<std::string>& pieces, std::size_t own = 0);
    void learnLastPiece(std::string_view piece);

    std::string key;
    LoggedPaths::Host host;
    /// The bundle's path as the logs write it once the user's folders are left out: the pieces that lead to it.
    std::vector<std::string> bundlePieces;
    Names names_;
    /// By code: the description of the first name that got it.
    std::map<std::string, std::string> notes;
    NameMatcher matcher;
};

std::string_view rawValue(LogPrivacy::Kind kind);

} // namespace qm
