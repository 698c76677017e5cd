#include "QMCore/diagnostics/LoggedPaths.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <array>
#include <cctype>
#include <set>

namespace qm::LoggedPaths {
namespace {

constexpr std::string_view anyUser = "USER";

struct Root {
    std::string_view path;
    bool holdsDrives = false;
    /// How many pieces after it name the home, the drive or the system's own folder, before the user's own.
    std::size_t placePieces = 1;
    /// A Mac's disk doesn't tell letter cases apart.
    bool caseless = false;
    /// What the last of those pieces must be: of the system's folders for each user, only the temporary one is filled
    /// with what the user works on.
    std::string_view lastPlacePiece = {};
    /// Folders further down are often called "home" or "media" too, so those count only where a path begins.
    bool anywhere = true;
    /// Whether the user's name is written within it, as in "~al/".
    bool namesUser = false;
};

constexpr std::array<Root, 13> roots{{{"/Users/", false, 1, true},
                                      {"/var/root/", false, 0},
                                      {"/private/var/root/", false, 0},
                                      {"~/", false, 0},
                                      {"~", false, 0, false, {}, true, true},
                                      {"/home/", false, 1, false, {}, false},
                                      {"/Volumes/", true, 1, true},
                                      {"/Network/Servers/", true},
                                      {"/private/var/folders/", false, 3, false, "T"},
                                      {"/var/folders/", false, 3, false, "T"},
                                      {"/media/", true, 1, false, {}, false},
                                      {"/run/media/", true, 1, false, {}, false},
                                      {"/mnt/", true, 1, false, {}, false}}};

/// Where a root of the table begins a path; a "~" only where it begins a word.
const std::string& rootPattern() {
    static const std::string pattern = [] {
        const auto alternative = [](const Root& root) {
            const std::string rest = Regex::escaped(root.path.substr(1));
            if (root.namesUser)
                return std::string(R"((?<![\w~\\])~[A-Za-z_][\w.-]*/)");
            if (root.path.starts_with('~'))
                return fmt::format(R"((?<![\w~\\])~{})", rest);
            return fmt::format("/{}{}", root.anywhere ? "" : R"((?<![\w.-]/))",
                               root.caseless ? fmt::format("(?i:{})", rest) : rest);
        };
        return fmt::format("(?:{})", join(mapped(roots, alternative), "|"));
    }();
    return pattern;
}

bool beginsWith(std::string_view path, const Root& root) {
    if (root.namesUser)
        return path.starts_with(root.path) && path.find('/') != std::string_view::npos && path.find('/') > 1;
    return root.caseless ? path.size() >= root.path.size() &&
                               lowercased(path.substr(0, root.path.size())) == lowercased(root.path)
                         : path.starts_with(root.path);
}

/// Where a path begins with this folder, in either normal form, and `ahead` follows: with `with` for it, or with
/// `user` for its last piece where the folder is a home in /Users.
void replacingFolder(std::vector<DecodedText::Edit>& edits, std::string_view text, const Path& folder,
                     std::string_view ahead, std::string_view with) {
    if (!folder.isAbsolute() || folder == Path("/"))
        return;
    const bool inUsers = folder.parent() == Path("/Users") && with == fmt::format("/Users/{}", anyUser);
    for (const std::string& form : std::set{nfc(folder.string()), nfd(folder.string())})
        if (contains(text, form))
            for (const RegexMatch& found :
                 Regex(fmt::format(R"(/(?<![\w.-]/){}{})", Regex::escaped(form.substr(1)), ahead)).allMatches(text))
                edits.push_back(
                    inUsers ? DecodedText::Edit{{text.rfind('/', found.end - 1) + 1, found.end}, std::string(anyUser)}
                            : DecodedText::Edit{{found.begin, found.end}, std::string(with)});
}

/// A run of text as the pieces from one path's start to the next.
std::vector<std::string> splitRun(std::string_view run, const Regex& laterStart) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (const RegexMatch& next : laterStart.allMatches(run)) {
        pieces.emplace_back(run.substr(start, next.begin - start));
        start = next.begin;
    }
    pieces.emplace_back(run.substr(start));
    return pieces;
}

/// A comma, " (", ": ", "; " or " - " may begin a remark or belong to a name, "?" and "#" an address's query and
/// fragment, and a colon a
/// line's number (`Main.swift:42:7`), so the piece is taken up to the first, and also up to each later one at which it
/// ends like a file.
std::vector<std::string> candidates(std::string_view piece) {
    static const Regex softCut(R"( \(|,|\?|#|[:;] (?=\S)| - |:(?=\d+(?::\d+)?$))");
    const auto upTo = [&](std::size_t end) {
        const std::string path = trimSpaces(piece.substr(0, end));
        return path.ends_with("..") ? path : withoutSuffix(path, ".");
    };
    auto ends = mapped(softCut.allMatches(piece), [](const RegexMatch& cut) { return cut.begin; });
    ends.push_back(piece.size());

    const std::size_t lastSlash = piece.rfind('/');
    const auto later =
        mapped(filtered(ends, [&](std::size_t end) { return end != ends.front() && end > lastSlash; }), upTo);
    std::vector<std::string> found{upTo(ends.front())};
    append(found, filtered(later, endsInExtension));
    if (found.size() == 1 && ends.front() < lastSlash && !later.empty())
        found.push_back(later.front());
    return found;
}

/// What closes each mark that a path may follow.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> enclosing{{{"(", ")"},
                                                                                   {"＂", "＂"},
                                                                                   {"|", "|"},
                                                                                   {"[", "]"},
                                                                                   {"{", "}"},
                                                                                   {"\"", "\""},
                                                                                   {"'", "'"},
                                                                                   {"“", "”"},
                                                                                   {"‘", "’"},
                                                                                   {"„", "“"},
                                                                                   {"«", "»"},
                                                                                   {"‹", "›"},
                                                                                   {"「", "」"},
                                                                                   {"『", "』"},
                                                                                   {"`", "`"}}};

/// A path can't go on past what closes the mark before it, a tag, or the next key of a list or a query
/// (`, NSURL=`, `&next=`).
std::string_view withoutWhatFollows(std::string_view piece, std::string_view before) {
    static const Regex hardEnd(R"(<|(?:, |&)(?=[A-Za-z][\w.-]*=))");
    if (const auto end = hardEnd.firstMatch(piece))
        piece = piece.substr(0, end->begin);
    const auto* mark =
        firstWhere(enclosing, [&](const auto& pair) { return !before.empty() && before.ends_with(pair.first); });
    if (!mark)
        return piece;
    const std::string_view open = mark->first;
    const std::string_view close = mark->second;
    // An apostrophe within a word ("Quokka's") closes nothing.
    const auto withinWord = [&](std::size_t after) {
        const auto next = static_cast<unsigned char>(after < piece.size() ? piece[after] : ' ');
        return (close == "'" || close == "’") && (next >= 0x80 || std::isalnum(next) != 0);
    };
    int depth = 0;
    for (std::size_t at = 0; at < piece.size(); ++at) {
        const std::string_view rest = piece.substr(at);
        if (open != close && rest.starts_with(open))
            ++depth;
        else if (rest.starts_with(close) && !withinWord(at + close.size()) && depth-- == 0)
            return piece.substr(0, at);
    }
    return piece;
}

/// A run that may hold quote marks, within one line, ends before the one that closes a quote begun before it.
std::vector<std::string> pathsBy(std::string_view text, const Regex& runPattern, const Regex& laterStart,
                                 bool mayHoldQuotes = false) {
    std::vector<std::string> found;
    for (const RegexMatch& run : runPattern.allMatches(text)) {
        std::string_view path = text.substr(run.begin, run.end - run.begin);
        if (mayHoldQuotes && std::ranges::count(text.substr(0, run.begin), '"') % 2 == 1)
            path = path.substr(0, path.rfind('"'));
        const std::vector<std::string> pieces = splitRun(path, laterStart);
        for (std::size_t at = 0; at < pieces.size(); ++at)
            append(found, candidates(withoutWhatFollows(pieces[at], at == 0 ? text.substr(0, run.begin) : " ")));
    }
    return found;
}

/// The volume's name that ends a stretch of words, as far as words begin with a capital, a digit or a symbol: words
/// in lower case before it are the line's own ("cannot open").
std::string volumeAtEnd(std::string_view words) {
    const auto inLowerCase = [](const std::string& word) {
        const std::string first = word.empty() ? std::string() : characters(word).front();
        return uppercased(first) != first;
    };
    const std::vector<std::string> all = split(words, " ");
    auto first = all.begin();
    while (first + 1 < all.end() && inLowerCase(*first))
        ++first;
    return join({first, all.end()}, " ");
}

} // namespace

std::vector<DecodedText::Edit> homesAsUser(std::string_view text, const Host& host) {
    constexpr std::string_view nameEnds = R"((?![\w-]|\.\w))";
    const std::string home = fmt::format("/Users/{}", anyUser);
    std::vector<DecodedText::Edit> edits;
    replacingFolder(edits, text, host.resolvedHome, nameEnds, home);
    replacingFolder(edits, text, host.root, "(?=/(?:Applications|Volumes|private/tmp|Users/Shared))", "");
    replacingFolder(edits, text, host.home, nameEnds, home);
    // The desktop mounts a user's drives in a folder named after them.
    if (!host.loginName.empty())
        for (const Path& mounts : {Path("/media"), Path("/run/media")})
            replacingFolder(edits, text, mounts / host.loginName, nameEnds, (mounts / anyUser).string());
    return edits;
}

std::vector<DecodedText::Edit> colonsAsSlashes(std::string_view text) {
    // A piece never begins with a space, and neither does the volume: "Reason: x" and "Crashed:: x" are words, a
    // method's name ("-[Thing do:with:]") ends in a bracket, and a time has digits about its colons. An apostrophe
    // within a word ("Quokka's Vault") is no quote mark.
    static const Regex runPattern(
        R"re((?:^|(?<=[\s"(=])|(?<!\w')(?<='))[^\s:"'()\[\]](?:[^:\n"'\t]|(?<=\w)'(?=\w))*?)re"
        R"re((?:(?:(?<![0-9]):|:(?![0-9]))[^\s:"'/\\()\[\]](?:[^:\n"'\t]|(?<=\w)'(?=\w))*?)+(?= · |["\t]|'(?!\w)|$))re",
        {.anchorsMatchLines = true});
    // Where the second folder is one of those that the system keeps at the top, the volume is the start-up disk.
    constexpr std::array<std::string_view, 9> topFolders{"users", "applications", "library", "system", "private",
                                                         "usr",   "opt",          "var",     "tmp"};
    constexpr std::string_view field = " · ";
    // Which takes a colon between pieces, none of which begins with a space or another colon; one between digits is a
    // time's.
    const auto isDigit = [&](std::size_t at) { return std::isdigit(static_cast<unsigned char>(text[at])) != 0; };
    const auto joinsPieces = [&](std::size_t at) {
        return at + 1 < text.size() && !std::isspace(static_cast<unsigned char>(text[at + 1])) && text[at + 1] != ':' &&
               !(at > 0 && isDigit(at - 1) && isDigit(at + 1));
    };
    std::vector<DecodedText::Edit> edits;
    for (std::size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1)) {
        if (!joinsPieces(at))
            continue;
        // Only the lines that hold such a colon.
        const std::size_t line = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
        const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
        for (RegexMatch run : runPattern.allMatches(text.substr(line, lineEnd - line))) {
            run.begin += line;
            run.end += line;
            std::vector<std::size_t> colons;
            for (std::size_t colon = text.find(':', run.begin); colon < run.end; colon = text.find(':', colon + 1))
                colons.push_back(colon);
            const std::size_t first = colons.front();
            if (colons.size() < 2 && !endsInExtension(text.substr(first + 1, run.end - first - 1)))
                continue;
            // Only a quote mark or the like says for sure where the volume's name begins; never before a field's end.
            const std::string_view before = text.substr(run.begin, first - run.begin);
            std::size_t volume = run.begin;
            if (const std::size_t end = before.rfind(field); end != std::string_view::npos)
                volume = first - volumeAtEnd(before.substr(end + field.size())).size();
            else if (run.begin == 0 || std::isspace(static_cast<unsigned char>(text[run.begin - 1])))
                volume = first - volumeAtEnd(before).size();
            const std::size_t second = colons.size() > 1 ? colons[1] : run.end;
            const bool startUp = holds(topFolders, lowercased(text.substr(first + 1, second - first - 1)));
            edits.push_back(startUp ? DecodedText::Edit{{volume, first + 1}, "/"}
                                    : DecodedText::Edit{{volume, volume}, "/Volumes/"});
            for (const std::size_t colon : colons)
                if (colon != first || !startUp)
                    edits.push_back({{colon, colon + 1}, "/"});
        }
        at = lineEnd;
    }
    return edits;
}

std::optional<Rooted> Rooted::parse(std::string_view path) {
    const Root* root = firstWhere(roots, [&](const Root& each) { return beginsWith(path, each); });
    if (!root)
        return std::nullopt;
    const std::size_t rootEnd = root->namesUser ? path.find('/') + 1 : root->path.size();
    std::vector<std::string> pieces = split(path.substr(rootEnd), "/");
    if (root->holdsDrives && pieces.size() > 1 && pieces.front() == anyUser)
        pieces.erase(pieces.begin());
    const std::size_t place = std::min(root->placePieces, pieces.size());
    if (!root->lastPlacePiece.empty() && (pieces.size() <= place || pieces[place - 1] != root->lastPlacePiece))
        return std::nullopt;
    // A home's folder is named after its user.
    const bool ofUser = !root->holdsDrives && root->lastPlacePiece.empty() && (root->namesUser || place == 1);
    std::optional<std::string> user;
    if (ofUser && root->namesUser)
        user = std::string(path.substr(1, rootEnd - 2));
    else if (ofUser && !pieces.empty())
        user = pieces.front();
    if (user && (user->empty() || *user == anyUser || lowercased(*user) == "shared"))
        user.reset();
    return Rooted{.drive = root->holdsDrives ? std::optional(pieces.front()) : std::nullopt,
                  .user = std::move(user),
                  .pieces = {pieces.begin() + static_cast<std::ptrdiff_t>(place), pieces.end()}};
}

std::string withUserAsUSER(std::string_view path) {
    const auto rooted = Rooted::parse(path);
    if (!rooted || !rooted->user)
        return std::string(path);
    if (path.starts_with('~'))
        return fmt::format("~{}{}", anyUser, path.substr(path.find('/')));
    const std::size_t begin = path.find('/', 1) + 1;
    const std::size_t end = path.find('/', begin);
    return fmt::format("{}{}{}", path.substr(0, begin), anyUser, end == std::string_view::npos ? "" : path.substr(end));
}

namespace {

/// The paths written with slashes: from a home's or a drive's root wherever it stands, and from any slash that
/// follows a mark (a line's start, a space, a tab, a bracket or a quote mark of any kind, a tag, "=", a list's
/// separator or a key's colon), wherever they lead and with any quote marks they hold.
std::vector<std::string> slashPaths(std::string_view line) {
    static const Regex runPattern(
        fmt::format(R"((?:{}|/(?<=^/|[\s(\[{{>=,;|`"'“‘„«‹「『＂]/|\w:/)(?=[^/\s])).*?(?= · |\t|$))", rootPattern()));
    static const Regex laterStart(fmt::format(
        R"(/(?<=[\s(\[{{>=,;|`"'“‘„«‹「『＂]/)(?=[^/\s])|(?<=[\s(\[{{>=,;:|`"'“‘„«‹「『＂]){})", rootPattern()));
    return contains(line, "/") || contains(line, "~") ? pathsBy(line, runPattern, laterStart, true)
                                                      : std::vector<std::string>();
}

} // namespace

std::vector<std::string> scan(std::string_view line) {
    std::vector<std::string> found = slashPaths(line);
    std::vector<std::string> once;
    for (std::string& path : found)
        if (!holds(once, path))
            once.push_back(std::move(path));
    return once;
}

bool isFixedPlace(std::string_view path) {
    // The system's folders and those of installed software; /tmp and /private/tmp are the user's to fill.
    constexpr std::array starts{
        "/Applications/",        "/Library/",     "/System/", "/bin/",   "/sbin/", "/usr/", "/opt/", "/etc/", "/var/",
        "/private/etc/",         "/private/var/", "/dev/",    "/cores/", "/proc/", "/sys/", "/run/", "/lib/", "/lib64/",
        "/tmp/ProTools_Data.wav"};
    return std::ranges::any_of(starts, [&](const char* start) { return path.starts_with(start); });
}

bool endsInExtension(std::string_view text) {
    static const Regex extensionEnd(R"(\.[A-Za-z][A-Za-z0-9]{1,4}$)");
    return extensionEnd.firstMatch(text).has_value();
}

} // namespace qm::LoggedPaths
