#include "QMCore/diagnostics/GenericNames.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Unicode.h"

#include <string>
#include <unordered_set>

namespace qm {
namespace {

// Entries have to be in lower case, as the name is lowercased before the lookup. The set holds
// views, which is sound for literals because they last as long as the program.
const std::unordered_set<std::string_view>& genericParts() {
    // clang-format off
    static const std::unordered_set<std::string_view> parts{
        "users", "username", "user", "shared", "volumes", "library", "logs", "caches", "application support",
        "preferences", "containers", "data", "tmp", "temp", "private", "var", "folders", "desktop", "documents",
        "downloads", "movies", "music", "pictures", "public", "applications", "contents", "macos", "resources",
        "frameworks", "helpers", "diagnosticreports", "quillmar", "proxies", "reads", "avid", "pro tools",
        "avid video engine", "audio files", "video files", "bounced files", "fade files", "clip groups",
        "rendered files", "session file backups", "plug-in settings", "wavecache.wfm", "izotope", "connect",
        "steinberg", "spectralayers", "acon digital", "acoustica", "non-lethal applications", "video sync", "captured",
        "ready", "macintosh hd", "icloud drive", "mobile documents", "audio", "video", "mix", "mixes", "final",
        "finals", "session", "sessions", "stems", "media", "project", "projects", "picture", "pix", "reference",
        "export", "exports", "render", "renders", "bounce", "bounces", "work", "backup", "backups", "archive", "edit",
        "edits", "sound", "dialog", "dialogue", "foley", "ambience", "cues", "reel", "reels", "master", "masters",
        "deliverables", "delivery", "assets", "files", "footage", "proxy", "test", "tests", "movie", "clip", "clips",
        "file", "folder", "drive", "untitled", "new folder", "playback", "online", "offline", "copy",
        "home (or a document that isn't a tab of this send)", "a tab outside this send", "a tab of an earlier send"};
    // clang-format on
    return parts;
}

// A pattern may match anywhere in a name, so its anchors set its reach: `\.app$` takes any name
// with that ending, and `^Quillmar(?!\p{L})` takes "Quillmar_2026" but not "Quillmarket".
const std::vector<Regex>& genericPatterns() {
    static constexpr const char* sources[]{R"(^RX \d+( Audio Editor)?( Session Data)?$)",
                                           R"(\.app$)",
                                           R"(^Pro Tools Edit( \d+)?$)",
                                           R"(^iZotope RX \d+\b)",
                                           R"(^Pro_Tools_(Video_)?\d)",
                                           R"(^Quillmar(?!\p{L}))",
                                           R"(^SpectraLayers( Pro)? \d+$)",
                                           R"(^Acoustica( Premium Edition)? ?\d*$)",
                                           R"(^Pro Tools \d+$)",
                                           R"(^tab \d+$)",
                                           R"(^com\.[a-z0-9.-]+$)",
                                           R"(^[\d\s._-]+$)",
                                           R"(\[rx-connect\])"};
    static const auto patterns =
        mapped(sources, [](const char* source) { return Regex(source, {.ignoreCase = true}); });
    return patterns;
}

} // namespace

// The table needs the whole name to be equal: "Final" is generic, but "Final Mix" isn't, though
// both its words are listed.
bool isGenericName(std::string_view name) {
    return genericParts().contains(lowercased(name)) ||
           std::ranges::any_of(genericPatterns(),
                               [&](const Regex& pattern) { return pattern.firstMatch(name).has_value(); });
}

} // namespace qm
