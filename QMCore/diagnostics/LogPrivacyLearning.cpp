// Where names stand in the logs. Paths are the scanner's; a line of Quillmar's that carries a name outside a path and
// quote marks needs a rule here.
#include "QMCore/diagnostics/CrashReports.h"
#include "QMCore/diagnostics/GenericNames.h"
#include "QMCore/diagnostics/LogPrivacy.h"
#include "QMCore/follow/ReadTrace.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/Lifetime.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"

#include <algorithm>
#include <array>
#include <functional>

namespace qm {
namespace {

using Kind = LogPrivacy::Kind;

constexpr std::string_view connectMarker = " [rx-connect] ";
constexpr auto nowhere = std::string_view::npos;

/// What a pattern's groups hold.
enum class Holds { file, session, clip, clips, folder, path, proxies, otherNames };

/// A name within a line. The pattern is only tried on lines that hold the marker.
struct Mention {
    std::string_view marker;
    Regex pattern;
    Holds holds;
};

const std::vector<Mention>& mentions() {
    static const std::vector<Mention> all{
        {" tab · \"", Regex(R"re( tab · "(.+)" → )re"), Holds::file},
        {"PICTURE · hidden · \"", Regex(R"re(PICTURE · hidden · "(.+)" is not a tab)re"), Holds::file},
        {" · \"", Regex(R"re((?: tab · |PICTURE · hidden · )"([^"\n]+)")re"), Holds::file},
        {"SpectraLayers · ", Regex(R"re((?:the view moved|click) on "(.+)" (?:\(scroll wheel|at x ))re"), Holds::file},
        {" readable ", Regex(R"( readable (?:again after [0-9.]+ s )?· (.+) at -?[0-9.e+-]+ s$)"), Holds::file},

        // The session's name stands right before its timecode rate.
        {"  PRO TOOLS", Regex(R"(  PRO TOOLS(?:(?! · ).)* · (.+?) · S?STCR(?:ate)?_)"), Holds::session},
        {"PRO TOOLS session opened · ", Regex("PRO TOOLS session opened · (.*?) · its rate"), Holds::session},
        {" linked · ", Regex(R"((?<= · )((?:(?! · ).)+?): own start )"), Holds::file},
        {" · ? · session starts ", Regex(R"(  PRO TOOLS.*? · (.+) · \? · session starts )"), Holds::session},
        // Tracks are named after who speaks on them, and clips after their tracks.
        {"  MAP failed · ", Regex(R"((?: · | \| )((?:(?! · | \| ).)+?): clips )"), Holds::clip},
        {"  MAP failed · ", Regex(R"(: clips ((?:(?! · ).)+))"), Holds::clips},
        // Each tab's clip in brackets, where the figures of its fades and offset may follow the name.
        {"  MAP ok · ", Regex(R"( · tab [^(]*?\(((?:(?! · tab ).)+)\))"), Holds::clip},

        // The line with the movie's whole path may have rolled out of the log.
        {"the picture switches to ", Regex("the picture switches to (.+) at the same place "), Holds::file},
        {"MOVIE switched · ", Regex("MOVIE switched · (.+?) (?:still )?in the player"), Holds::proxies},
        {"the new movie shows · ", Regex("the new movie shows · (.+)"), Holds::proxies},
        {"the track's movie is ", Regex("the track's movie is (.+)"), Holds::file},
        {"Picture ready · ", Regex("Picture ready · (.+) · starts "), Holds::file},
        {"Movie offline: ", Regex(R"(Movie offline: (.+?)(?: · video |\) · ))"), Holds::file},
        {" · showing ", Regex(R"( · showing (.+?\.\w{2,5}) \()"), Holds::file},
        {"PROXY · stopping ", Regex("stopping (.+): the session's movie is (.+) now · "), Holds::file},
        {"PROXY · stopped ", Regex(R"(stopped (.+) \(no longer )"), Holds::file},
        {" as it was being stopped", Regex("PROXY · (.+) finished as it was being stopped"), Holds::file},
        {"  PROXY · ", Regex(R"((?:for now|before it is \w+): (.+) is the (?:newest|first) )"), Holds::file},

        {"PROXY · copying ", Regex("copying (.+?) to /"), Holds::proxies},
        {"PROXY cache · removed ", Regex(R"(removed \d+ \([^)]*\): (.+))"), Holds::proxies},
        {"proxy is read from ",
         Regex(R"re((?:read from|copied to) (?:the folder you chose \(|")(.+?)[)"](?: for now\.| when no send|\.$))re"),
         Holds::folder},

        // Where these paths end is known, so a comma or a bracket in their last name isn't taken for a remark.
        {"  SENDS · ", Regex(" · (/.+)"), Holds::path},
        {"open tab: /", Regex("(?:open tab:|;) (/.+?)(?=; /| · |$)"), Holds::path},
        {"\" setting: ", Regex(R"(RX \d+ \(\S+\): (/.+?)(?=; RX | · ))"), Holds::path},
        {"outside the watched folders: ", Regex(R"(\d+ in (/.+?)(?=, \d+ in /|$))"), Holds::path},
        {"session data folder \"", Regex(R"re(session data folder "(.+?)"\))re"), Holds::path},
        {" Connect, other names: ", Regex(R"re( Connect, other names: "(.+?)"(?= · |$))re"), Holds::otherNames},
        // A follow's reads trace begins with the send's tabs.
        {"tabs (start in s, the clip inside the tab in s): ", Regex(R"((?:\): | · )(.+?): -?[0-9.]+(?= \[| · |$))"),
         Holds::file}};
    return all;
}

Kind kindOfFile(std::string_view extension) {
    constexpr std::array<std::string_view, 11> videoExtensions{"mov", "mp4",  "m4v", "mxf", "avi", "mkv",
                                                               "mpg", "mpeg", "mts", "r3d", "braw"};
    const std::string lower = lowercased(extension);
    return lower == "ptx" ? Kind::session : holds(videoExtensions, lower) ? Kind::movie : Kind::file;
}

std::string without(const Regex& pattern, std::string_view text) {
    return pattern.replaceAll(text, [](const RegexMatch&) { return ""; });
}

/// What stands within quote marks of any kind, of which an apostrophe within a word ("Serval's") is none.
std::vector<std::string> quoted(std::string_view text) {
    static const Regex quotes(
        R"re("([^"\n]+)"|(?<!\w)'((?:[^'\n]|(?<=\w)'(?=\w))+)'(?!\w)|“([^”\n]+)”|)re"
        R"re(‘((?:[^’\n]|(?<=\w)’(?=\w))+)’|„([^“”\n]+)[“”]|«([^»\n]+)»|‹([^›\n]+)›|「([^」\n]+)」|)re"
        R"re(『([^』\n]+)』|`([^`\n]+)`)re");
    std::vector<std::string> found;
    if (std::ranges::any_of(std::array{"\"", "'", "“", "‘", "„", "«", "‹", "「", "『", "`"},
                            [&](const char* mark) { return contains(text, mark); }))
        for (const RegexMatch& match : quotes.allMatches(text))
            for (std::size_t group = 1; group < match.groups.size(); ++group)
                if (match.groups[group])
                    found.push_back(*match.groups[group]);
    return found;
}

} // namespace

class LogPrivacy::Reading {
public:
    Reading(LogPrivacy& privacy, Source source) : privacy(privacy) { privacy.source = source; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading() { privacy.source = Source::ownLog; }

private:
    LogPrivacy& privacy;
};

std::vector<LogPrivacy::View> LogPrivacy::views(Source source, std::string_view text) const {
    std::vector<View> found;
    const auto add = [&](const DecodedText& decoded, bool wholeString) {
        const DecodedText plainly = decoded.plainly();
        const DecodedText plain = plainly.rewritten(LoggedPaths::colonsAsSlashes(plainly.text()));
        const auto homes = LoggedPaths::homesAsUser(plain.text(), host);
        View view{plain.rewritten(homes), {}, wholeString};
        for (const auto& [span, with] : homes) {
            // Written with slashes as the home's first is.
            const auto slash = plain.raw({span.begin, span.begin + 1});
            const std::string_view written = text.substr(slash.begin, slash.end - slash.begin);
            const bool escaped = written.starts_with('%') || written.starts_with('\\');
            const std::string_view spelled = plain.text()[span.begin] == '/' && escaped ? written : "/";
            view.homes.push_back({plain.raw(span), replaceAll(with, "/", spelled)});
        }
        found.push_back(std::move(view));
    };
    const std::function<void(const DecodedText&)> strings = [&](const DecodedText& json) {
        std::size_t between = 0;
        const bool whole = Json::parse(json.text()).has_value();
        forEachStringAsWritten(json.text(), [&](std::size_t begin, std::string_view body) {
            if (!whole)
                add(json.slice({between, begin}), false);
            between = begin + body.size();
            const DecodedText string = json.slice({begin, between}).withJsonEscapesRead();
            CrashReports::isJsonWithin(string.text()) ? strings(string) : add(string, true);
        });
        if (!whole)
            add(json.slice({between, json.text().size()}), false);
    };
    if (source != Source::crashReport)
        add(DecodedText(text), false);
    else
        for (const auto& [part, inJson] : CrashReports::parts(text)) {
            const DecodedText decoded(part, static_cast<std::size_t>(part.data() - text.data()));
            inJson ? strings(decoded) : add(decoded, false);
        }
    return found;
}

void LogPrivacy::learn(Source source, std::string_view fileName, std::string_view text) {
    // A crash report's file name is the system's, not the report's text, and often ends in the computer's name.
    if (const auto named = source == Source::crashReport ? CrashReports::computerIn(fileName) : std::nullopt)
        learnComputer(named->computer);
    const Reading reading(*this, source);
    // The user that an address names (`vnc://al@studio`).
    static const Regex addressUser(R"((?<![\w.+-])[A-Za-z][A-Za-z0-9+.-]*://([^/\s@"'<>:]+)(?::[^/\s@"'<>]*)?@)");
    for (const View& view : views(source, text)) {
        const std::string& plain = view.decoded.text();
        if (contains(plain, "@"))
            for (const RegexMatch& found : addressUser.allMatches(plain))
                if (found[1] != "USER") {
                    users.insert(std::string(found[1]));
                    settledEntries.reset();
                }
        learnComputers(plain);
        for (const std::string& line : splitDroppingEmpty(plain, "\n"))
            learnLine(line);
        if (source == Source::otherProgram)
            learnProToolsSessions(plain);
        if (source == Source::readsTrace)
            learnTabs(plain);
        // A string that is a path is one whole, wherever it leads, but for a line's number after it.
        static const Regex lineNumber(R"(:\d+(?::\d+)?$)");
        if (view.wholeString && plain.starts_with('/') && !contains(plain, "\n"))
            learnCrashPath(without(lineNumber, plain));
    }
}

/// Pro Tools names the sessions it opens; the paths of those it closes and the movies it links are the scanner's.
void LogPrivacy::learnProToolsSessions(std::string_view trace) {
    static const Regex openPattern(R"re(ODocCommand - "([^"\n]+)")re");
    for (const RegexMatch& opened : openPattern.allMatches(trace))
        add(opened[1], Kind::session);
}

/// A reads trace names each tab it read, which can outlive the log lines that named it.
void LogPrivacy::learnTabs(std::string_view trace) {
    const auto tabColumn =
        static_cast<std::size_t>(std::ranges::find(ReadTrace::columns, "tab") - ReadTrace::columns.begin());
    std::string lastTab;
    for (const std::string& row : split(trace, "\n"))
        if (auto cells = split(row, "\t"); cells.size() > tabColumn && cells[tabColumn] != lastTab) {
            lastTab = std::move(cells[tabColumn]);
            learnFile(lastTab);
        }
}

/// As the network knows the computer, by its name and ".local".
void LogPrivacy::learnComputers(std::string_view plainText) {
    static const Regex local(R"((?<![\w.-])([A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)\.local(?![\w-]))");
    if (contains(plainText, ".local"))
        for (const RegexMatch& found : local.allMatches(plainText))
            learnComputer(found[1]);
}

void LogPrivacy::learnLine(std::string_view line) {
    learnPathsIn(line);
    learnMentions(line);
}

void LogPrivacy::learnMentions(std::string_view line) {
    static const Regex sampleRange(R"( -?\d+–-?\d+$)");
    static const Regex figures(R"(, (?:fades|off) [-+]?\d+)");
    const auto learn = [this](const std::string& text, Holds holds) {
        switch (holds) {
        case Holds::file:
            return learnFile(text);
        case Holds::session:
            return add(text, Kind::session);
        case Holds::clip:
            return add(without(figures, text), Kind::clip);
        case Holds::clips:
            // Each with the samples that it covers.
            for (const std::string& clip : split(text, ", "))
                add(without(sampleRange, clip), Kind::clip);
            return;
        case Holds::folder:
            return add(text, Kind::folder);
        case Holds::path:
            return learnAnyPath(text);
        case Holds::proxies:
            for (const std::string& proxy : split(text, ", "))
                learnLastPiece(proxy);
            return;
        case Holds::otherNames:
            for (const std::string& item : split(text, "\", \""))
                learnOtherName(item);
            return;
        }
    };
    for (const Mention& mention : mentions())
        if (contains(line, mention.marker))
            for (const RegexMatch& found : mention.pattern.allMatches(line))
                for (std::size_t group = 1; group < found.groups.size(); ++group)
                    learn(found[group], mention.holds);
}

void LogPrivacy::learnOtherName(std::string_view item) {
    constexpr std::string_view folderMark = "folder beside it: ";
    if (item.starts_with(folderMark))
        add(item.substr(folderMark.size()), Kind::folder);
    else
        learnFile(item);
}

/// Each path of a line, as its writer's paths are learned; and the files named in quote marks.
void LogPrivacy::learnPathsIn(std::string_view line) {
    for (const std::string& path : LoggedPaths::scan(line))
        switch (source) {
        case Source::ownLog:
        case Source::readsTrace:
            learnAnyPath(path);
            break;
        case Source::crashReport:
            learnCrashPath(path);
            break;
        case Source::otherProgram:
            if (LoggedPaths::Rooted::parse(path)) {
                learnPath(path);
            } else {
                reach = Scope::path;
                const Subscription learned([this] { reach = Scope::text; });
                learnAnyPath(path);
            }
            break;
        }
    learnQuotedFiles(line);
}

/// A movie, a sound or a session named in quote marks.
void LogPrivacy::learnQuotedFiles(std::string_view line) {
    static const Regex media(
        R"(^[^/:]+\.(?:mov|mp4|m4v|mxf|avi|mkv|mpg|mpeg|mts|r3d|braw|wav|aif|aiff|bwf|caf|mp3|m4a|ptx)$)",
        {.ignoreCase = true});
    for (const std::string& name : quoted(line))
        if (media.firstMatch(name))
            learnFile(name);
}

void LogPrivacy::learnComputer(std::string_view computer) {
    // A computer named like a word of the log ("send") is replaced only where it stands for the computer. One too
    // short or too common to be looked for in the texts ("Kai", "Proxy") is still the computer's name where a file's
    // name ends with it, or the network's name for it.
    const std::string name = trimSpaces(computer);
    if (name.empty())
        return;
    const bool searched = isLongEnough(name) && !isGenericName(name);
    const Scope scope = std::min(isOneWord(name) ? Scope::crashReports : Scope::text,
                                 source == Source::crashReport ? Scope::crashReports : Scope::text);
    record(name, Kind::file, scope, searched).computer = true;
    computers.insert(name);
}

/// Only what the user named counts: the system and the programs keep their own things in the home's Library (but for
/// the cloud drives' folders there, Quillmar's proxies and the files that the editors are sent, which are named after
/// the user's work), and a program names what lies in its bundles.
void LogPrivacy::learnCrashPath(std::string_view path) {
    static const Regex ownLibrary(R"(^(?:/(?i:Users|home)/[^/]+|(?:/private)?/var/root|~[^/]*)/Library/)"
                                  R"((?!Mobile Documents/|CloudStorage/|Caches/Quillmar/|Caches/Acon Digital/|)"
                                  R"(Containers/com\.apple\.mail/Data/Library/Mail Downloads/|Mail Downloads/|)"
                                  R"(Messages/Attachments/|)"
                                  R"(Application Support/iZotope/RX \d+ Audio Editor Session Data/))");
    static const Regex bundle(R"(\.(?:app|appex|bundle|component|framework|kext|plugin|aaxplugin|vst3?|xpc)(?=/))",
                              {.ignoreCase = true});
    if (ownLibrary.firstMatch(path))
        return;
    const auto inBundle = bundle.firstMatch(path);
    if (!inBundle)
        return learnAnyPath(path);
    learnAnyPath(path.substr(0, inBundle->end));
    // The report also names the bundle without its extension, as the image that it loaded from it.
    learnAnyPath(path.substr(0, inBundle->begin));
}

void LogPrivacy::learnFile(std::string_view name) {
    if (contains(name, "/"))
        return;
    // RX names the files of a transfer, and the tabs that show them, after the clip or tab they hold.
    if (const std::size_t transfer = name.rfind(connectMarker); transfer != nowhere)
        return learnFile(name.substr(0, transfer));
    const std::string file = withoutSuffix(name, "*");
    if (!LoggedPaths::endsInExtension(file))
        return add(file, Kind::file);
    const std::size_t dot = file.rfind('.');
    add(file.substr(0, dot), kindOfFile(file.substr(dot + 1)));
}

void LogPrivacy::learnPath(std::string_view path) {
    const auto rooted = LoggedPaths::Rooted::parse(path);
    if (!rooted)
        return;
    if (rooted->user) {
        users.insert(*rooted->user);
        settledEntries.reset();
    }
    // A drive may be named like a word of the log ("Transfer").
    if (rooted->drive)
        add(*rooted->drive, Kind::drive, Scope::crashReports);
    learnPieces(rooted->pieces, ownPieces(path, rooted->pieces.size()));
}

/// For what is known to be a path: a drive can be mounted anywhere.
void LogPrivacy::learnAnyPath(std::string_view path) {
    if (LoggedPaths::Rooted::parse(path))
        learnPath(path);
    else if (const auto pieces = split(path, "/"); !LoggedPaths::isFixedPlace(path))
        learnPieces(pieces, ownPieces(path, pieces.size()));
    else
        // Quillmar may be run from a folder of the user's there too.
        learnPieces(pieces, {.leading = ownPieces(path, pieces.size()).leading, .all = pieces.size()});
}

/// Counted from the first of the path's last pieces on.
LogPrivacy::Own LogPrivacy::ownPieces(std::string_view path, std::size_t last) const {
    const std::vector<std::string> pieces = split(nfc(LoggedPaths::withUserAsUSER(path)), "/");
    std::size_t shared = 0;
    while (shared < std::min(pieces.size(), bundlePieces.size()) && pieces[shared] == bundlePieces[shared])
        ++shared;
    std::size_t leading = std::min(shared, bundlePieces.empty() ? 0 : bundlePieces.size() - 1);
    if (!bundlePieces.empty() && shared == bundlePieces.size())
        shared = pieces.size();
    // A copy by the same name, as the log shows it where it was run from before it was moved.
    if (!bundlePieces.empty() && !bundlePieces.back().empty())
        if (const auto copy = std::ranges::find(pieces, bundlePieces.back()); copy != pieces.end()) {
            leading = std::max(leading, static_cast<std::size_t>(copy - pieces.begin()));
            shared = pieces.size();
        }
    const std::size_t first = pieces.size() - std::min(last, pieces.size());
    const auto counted = [&](std::size_t end) { return end > first ? end - first : 0; };
    return {counted(leading), counted(shared)};
}

void LogPrivacy::learnPieces(const std::vector<std::string>& pieces, Own own) {
    for (std::size_t at = 0; at < pieces.size(); ++at)
        if (at < own.leading)
            add(pieces[at], Kind::folder, Scope::path);
        else if (at < own.all)
            continue;
        else if (at + 1 == pieces.size())
            learnLastPiece(pieces[at]);
        else
            add(pieces[at], Kind::folder);
}

void LogPrivacy::learnLastPiece(std::string_view piece) {
    static const Regex proxySuffix(R"(-[0-9a-f]{16}-\d{3,4}p(?:\.partial)?$)");
    constexpr std::size_t longestExtension = 5;
    // A file being written, as programs name it until it is whole.
    constexpr std::array<std::string_view, 5> unfinished{".tmp", ".part", ".partial", ".download", ".crdownload"};
    if (contains(piece, connectMarker))
        return learnFile(piece);
    if (isGenericName(piece))
        return;
    if (const auto* suffix =
            firstWhere(unfinished, [&](std::string_view end) { return lowercased(piece).ends_with(end); });
        suffix && LoggedPaths::endsInExtension(piece.substr(0, piece.size() - suffix->size())))
        return learnLastPiece(piece.substr(0, piece.size() - suffix->size()));
    const std::size_t dot = piece.rfind('.');
    if (dot == nowhere || characterCount(piece.substr(dot + 1)) > longestExtension)
        return add(piece, Kind::folder);
    const std::string_view base = piece.substr(0, dot);
    // A program's source file, named in its backtraces, whose name is often a word of the reports too.
    constexpr std::array<std::string_view, 9> sourceCode{"c", "cc", "cpp", "cxx", "h", "hpp", "m", "mm", "swift"};
    if (holds(sourceCode, lowercased(piece.substr(dot + 1))))
        return add(base, Kind::file, Scope::path);
    if (const auto suffix = proxySuffix.firstMatch(base))
        add(base.substr(0, suffix->begin), Kind::movie);
    else
        add(base, kindOfFile(piece.substr(dot + 1)));
}

} // namespace qm
