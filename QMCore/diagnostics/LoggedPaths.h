#pragma once

#include "QMCore/diagnostics/DecodedText.h"
#include "QMCore/support/Path.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Paths as they stand in logs, where nothing marks their ends.
namespace qm::LoggedPaths {

/// What gives the user away in a path on this machine, beyond the usual places of homes and drives.
struct Host {
    Path home = {};
    /// Where the home really is when it is a link, as the paths that the system resolves show it.
    Path resolvedHome = {};
    std::string loginName = {};
    /// The folder under which /Volumes and the other machine-wide folders really are.
    Path root = Path("/");
    /// Quillmar's own bundle, whose path says nothing of the user's work.
    Path bundle = {};
};

/// The edits that write "/Users/USER" for this user's home wherever a path begins with it, and leave out the host's
/// root. The names of other users' folders are learned from the paths that hold them.
std::vector<DecodedText::Edit> homesAsUser(std::string_view text, const Host& host);

/// The edits that write each path written with colons, volume first (`Macintosh HD:Users:al:x.wav`), as the path it
/// stands for.
std::vector<DecodedText::Edit> colonsAsSlashes(std::string_view text);

/// A path below one of the folders that hold homes or drives.
struct Rooted {
    std::optional<std::string> drive;
    /// The user whose home it is, but for the shared one.
    std::optional<std::string> user;
    /// What follows the home's or the drive's name, empty pieces included.
    std::vector<std::string> pieces;

    static std::optional<Rooted> parse(std::string_view path);
};

/// With "USER" for the user whose home it leads into.
std::string withUserAsUSER(std::string_view path);

/// Every path that a line holds, each once, as a plain path: in homes and on drives wherever they begin, any other
/// after a line's start, a space, a tab, a bracket or a quote mark of any kind, a tag, "=" or a key's colon. Where the
/// end of one is in doubt, it comes once for each likely end.
std::vector<std::string> scan(std::string_view line);

/// Whether it leads to what the system or another program has named.
bool isFixedPlace(std::string_view path);
bool endsInExtension(std::string_view text);

} // namespace qm::LoggedPaths
