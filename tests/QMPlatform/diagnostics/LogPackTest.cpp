/*
 * Packs planted logs, read traces and crash reports with LogPack::make, unzips the result and
 * judges which files were taken and whether a name got out. LogPackTest holds the folders, the
 * file layer with planned errors, a manual clock and the order that make reads, so a test plants
 * files and sets the order before it packs. LogPackTableTest adds rows of Seeded: planted packs a
 * row from a folder of its own, and faultsOf lists what is wrong with the zip. Expected text has
 * "<>" for a code, and codesOfNames and codeFaults compare the real codes across packs.
 */
#include "QMPlatform/diagnostics/LogPack.h"

#include "QMCore/follow/ReadTrace.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/FileURL.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/RawValue.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/ZipArchiver.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <tuple>

namespace qm::testing {
namespace {

using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// In seconds, as the ages are that put subtracts from order.now: 24 × 60 × 60 = 86,400.
constexpr double day = 86'400;
// Where the lines picked from the planted log Pro_Tools_2025_03_01.txt land in the pack: the log's
// name without its extension, then the remark, then the extension again.
const std::string proToolsLines = "ProTools/Pro_Tools_2025_03_01 (video track lines).txt";

// Fails at the last stage, once make has found something to pack, so a test can see what is left
// in the working folder and of an earlier zip. Its unzip reports success and writes nothing, so it
// can't be used to look into a pack.
struct FailingArchiver : host::Archiver {
    Result<> zip(const Path&, const Path&) override { return fail("no room"); }
    Result<> unzip(std::string_view, const Path&, std::int64_t) override { return {}; }
};

// Members are initialised in the order in which they are declared: temporary and order are built
// from scratch, and order.now from clock, so those two must stay above them.
struct LogPackTest : ::testing::Test {
    ScratchFolder scratch;
    FaultyFiles files;
    host::ZipArchiver archiver;
    host::ManualScheduler clock;
    // The working folder handed to make. Tests list it after a pack, made or failed, and expect it
    // empty.
    const Path temporary = scratch.makeFolder("working");
    // The avid and proTools folders are one and the same here, so the pack has to tell the two
    // kinds of log apart by file name. No test creates out/deep, so a successful pack also shows
    // that a missing target folder is no obstacle.
    LogPack::Order order{.logs = scratch / "logs",
                         .avid = scratch / "avid",
                         .crashes = scratch / "crashes",
                         .proTools = scratch / "avid",
                         .to = scratch / "out/deep",
                         .now = clock.now()};

    // The age is in seconds before order.now as it stands at the call, and a negative one puts the
    // file in the future. A test that moves order.now afterwards thereby ages the files it has
    // already planted.
    void put(std::string_view path, std::string_view text, double age = 0) {
        must(files.setModified(scratch.write(path, text), order.now - age));
    }

    // Reads order afresh on each call, so a test can change one member and pack the same files
    // again.
    Result<LogPack::Made, LogPack::Failure> make() { return LogPack::make(order, {files, archiver, clock, temporary}); }

    /// Every file of the zip by its path within it, as unzipping gives them.
    std::map<std::string, std::string> unpacked(const LogPack::Made& made) {
        // Deleted when the method returns, which is why the texts are read into the map and no
        // path into this folder is handed out.
        const ScratchFolder unpacked;
        must(archiver.unzip(must(files.read(made.zip)), unpacked.path(), 1 << 30));
        std::map<std::string, std::string> all;
        // The walk also yields folders, which are skipped, so the size of the map is the number of
        // files. Keys keep the zip's top folder, as in "Quillmar log 2025-03-01
        // 12.00/Quillmar.log".
        for (const auto& entry : std::filesystem::recursive_directory_iterator(unpacked.path().string()))
            if (entry.is_regular_file())
                all[withoutPrefix(entry.path().string(), unpacked.path().string() + "/")] =
                    must(files.read(Path(entry.path().string())));
        return all;
    }

    // Unlike the keys of unpacked, the path here starts below the top folder, which is named like
    // the zip without its extension. The zip is unpacked anew on every call.
    std::string packed(const LogPack::Made& made, std::string_view path) {
        const ScratchFolder unpacked;
        must(archiver.unzip(must(files.read(made.zip)), unpacked.path(), 1 << 30));
        return must(files.read(unpacked / made.zip.stem() / path));
    }
};

// Packs without a privacy, so the texts must come out unchanged but for the cut and the picking of
// lines that the order asks for. A second pack one second later then shows where the age limits
// lie.
TEST_F(LogPackTest, TakesWhatIsOursAndRecentByteForByte) {
    // Packed in spite of its 90 days, since no age limit holds for the app's own log. The byte
    // 0xFF is never valid in UTF-8 and would be lost if the text were repaired on its way into the
    // zip.
    put("logs/Quillmar.log", "MOVIE · /Users/al/Heist.mov \xff", 90 * day);
    put("logs/Quillmar.previous.log", "older");
    // Exactly seven days is still recent enough. The trace planted two lines below is one second
    // older and must be left out, so the limit includes its own value.
    put("logs/Reads/edge.tsv", "x", 7 * day);
    // A time ahead of the clock counts as recent, so a clock that was set back doesn't lose the
    // newest trace.
    put("logs/Reads/future.tsv", "x", -day);
    put("logs/Reads/old.tsv", "x", 7 * day + 1);
    // Of these five, the first alone is packed: a lower-case prefix, an upper-case extension and
    // the extension .txt each rule a file out, and the .hang report is made unreadable below.
    for (const char* name : {"Quillmar_1.ips", "quillmar_2.ips", "Quillmar_3.IPS", "Quillmar_4.txt", "Quillmar_5.hang"})
        put("crashes/" + std::string(name), "x");
    put("crashes/Quillmar_6.crash", "x", 8 * day);
    // A report that would be packed but can't be read doesn't fail the pack; it is missing from
    // the list of files, and Unreadable.txt appears in its place.
    files.unreadable[scratch / "crashes/Quillmar_5.hang"] = posix::notPermitted;
    // Two days old, which is just within the limit for this folder, and with an upper-case
    // extension that is accepted here.
    put("avid/Pro_Tools_Video_1.LOG", "first\nsecond\n", 2 * day);
    // Holds one line about video and one that is dropped. It is chosen over the log of 2025_02_28
    // although that one was modified later, so the date in the name decides and not the file's
    // time.
    put("avid/Pro_Tools_2025_03_01.txt", "noise\n1: Timecode Rate: 25 Frame\n", 2 * day);
    put("avid/Pro_Tools_2025_02_28.txt", "1: Timecode Rate: 24 Frame\n");
    // The log has 13 bytes and its last 9 are "t\nsecond\n", so the cut falls inside the first
    // line and the rest of that line stays.
    order.avidTail = 9;
    order.note = " It froze.\n\n";

    const auto made = make().value();
    EXPECT_EQ(made.zip, order.to / "Quillmar log 2025-03-01 12.00.zip");
    // The list is sorted by path, and ElementsAre checks the order as well as the names. Any file
    // taken by mistake, such as old.tsv, would make it fail.
    EXPECT_THAT(made.files, ElementsAre("Avid/Pro_Tools_Video_1.LOG", "Crashes/Quillmar_1.ips", "Note.txt",
                                        proToolsLines, "Quillmar.log", "Quillmar.previous.log", "Reads/edge.tsv",
                                        "Reads/future.tsv", "Unreadable.txt"));
    EXPECT_EQ(packed(made, "Quillmar.log"), scratch.read("logs/Quillmar.log"));
    EXPECT_EQ(packed(made, "Avid/Pro_Tools_Video_1.LOG"), "t\nsecond\n");
    EXPECT_EQ(packed(made, proToolsLines), "1: Timecode Rate: 25 Frame\n");
    EXPECT_EQ(packed(made, "Note.txt"), "It froze.\n");
    EXPECT_THAT(must(files.names(temporary)), IsEmpty());

    // One second takes edge.tsv past seven days and both two-day-old logs past two. The log of
    // 2025_02_28, now one second old, doesn't step in: the newest by name is chosen first and then
    // found too old.
    order.now = order.now + 1;
    // A note of blanks alone counts as no note, so Note.txt is missing from the list.
    order.note = " \n";
    EXPECT_THAT(make()->files, ElementsAre("Crashes/Quillmar_1.ips", "Quillmar.log", "Quillmar.previous.log",
                                           "Reads/future.tsv", "Unreadable.txt"));
}

// Plants a name in one file and looks for it in the others: the session comes from the previous
// log and the proTools log, the tab from the trace, the drive from the paths.
TEST_F(LogPackTest, ANameLearnedFromAnyFileIsReplacedInAllButTheNote) {
    // A drive's name stands in Quillmar's own lines only as a path.
    const std::string names = "Heist Zoë Interview /Volumes/Raid5\n";
    // With a privacy set, the invalid byte doesn't survive: it comes out as U+FFFD, where the pack
    // without a privacy keeps it.
    put("logs/Quillmar.log", "\xff " + names);
    // Teaches the first word of the session's name, which is also the start of a longer name that
    // the proTools log teaches.
    put("logs/Quillmar.previous.log", "t  PRO TOOLS session opened · Heist · its rate and movie read again\n");
    // The tab's file name teaches the word without ".wav", so the bare word in the line after it
    // must be replaced too.
    put("logs/Reads/a.tsv", "0.1\t0\t1.0\tInterview.wav\t2.5\n" + names);
    put("crashes/Quillmar.ips", names);
    put("avid/Pro_Tools_2025_03_01.txt", "TODocCommand - \"Heist Zoë\"\n");
    const std::string videoLog = "/Volumes/Raid5/Secret Folder/x.mov\nOpen /Volumes/Raid5/x.mov\n";
    put("avid/Pro_Tools_Video_1.LOG", videoLog);
    // Drops the first 12 bytes, "/Volumes/Rai", so the packed tail begins with "d5/Secret
    // Folder/x.mov". What is left doesn't look like an absolute path any more, and still the
    // folder's name mustn't get out.
    order.avidTail = std::ssize(videoLog) - 12;
    order.note = names;
    // A privacy turns the coding on. Its first argument is the same in all these tests, which is
    // what lets codes be compared between packs.
    order.privacy = LogPrivacy("secret");

    const auto made = make().value();
    // Six files were planted, and Note.txt and Names.txt come on top: 6 + 2 = 8.
    ASSERT_EQ(made.files.size(), 8);
    // The note is the user's own message and must keep the names, so for Note.txt the names it was
    // given are expected to be present. "Secret" isn't among them and must be absent there as
    // well.
    for (const std::string& file : made.files)
        for (const char* name : {"Heist", "Zoë", "Raid5", "Interview", "Secret"})
            EXPECT_EQ(contains(packed(made, file), name), file == "Note.txt" && contains(names, name))
                << file << " " << name;
    const std::string crash = packed(made, "Crashes/Quillmar.ips");
    // The two words of the session become one code, not a code for the shorter name with a word
    // left over, so the longer name has to win. The system's own "/Volumes/" stays readable.
    EXPECT_THAT(crash, MatchesRegex("SESSION-.{6} FILE-.{6} /Volumes/DRIVE-.{6}\n"));
    // The same words in another file must get the very same codes, or a reader couldn't follow a
    // name from the log into the crash report.
    EXPECT_EQ(packed(made, "Quillmar.log"), "\uFFFD " + crash);
    // Names.txt gives a code's length in characters, not bytes: the session's name is 5 + 1 + 3 =
    // 9 characters, but 10 bytes in UTF-8, as its last letter takes two.
    EXPECT_THAT(packed(made, "Names.txt"), HasSubstr(split(crash, " ").front() + " · 9 characters"));
    EXPECT_EQ(packed(made, "Note.txt"), names);
}

// Uses a home outside /Users and a computer whose name is part of the reports' file names, so
// names have to be replaced in paths within the zip as well as in texts.
TEST_F(LogPackTest, CrashReportsInEitherFormTeachTheirNamesAndHideTheComputer) {
    const std::string computer = "Brunhildes-MacBook-Pro";
    // As macOS writes it: a header object on the first line, then the report, every slash escaped.
    const std::string report = R"({"app_name":"Quillmar","name":"Quillmar","bug_type":"309"}
{
  "procPath" : "\/Users\/brunhilde\/Applications\/Quillmar.app\/Contents\/MacOS\/Quillmar",
  "userPath" : "\/srv\/brunhilde\/Library\/Caches",
  "usedImages" : [{"name" : "Gazpacho", "path" : "\/Volumes\/Kumquat SSD\/Plug-Ins\/Gazpacho.vst3\/Gazpacho"}]
}
)";
    // The computer's name stands after the time in the file name and can be learned from there.
    // The year in that name is ahead of the clock's, which does no harm, as put sets the
    // modification time to order.now.
    put("crashes/Quillmar_2026-03-14-090503_" + computer + ".ips", report);
    put("crashes/Quillmar_2026-03-14-090501_" + computer + ".crash",
        "Path:   /Users/brunhilde/Applications/Quillmar.app/Contents/MacOS/Quillmar\n"
        "0x1 - 0x2 Gazpacho <12ab> /Volumes/Kumquat SSD/Plug-Ins/Gazpacho.vst3/Gazpacho\n");
    put("logs/Quillmar.log", "2026-03-14 09:05:01.250  LAUNCH · Quillmar 1.0 on " + computer + "\n");
    // The login name is given besides the home because the reports also hold it under /Users, a
    // folder that isn't the home here.
    order.privacy = LogPrivacy("secret", {.home = Path("/srv/brunhilde"), .loginName = "brunhilde"});

    const auto made = make().value();
    const auto zipped = unpacked(made);
    // The list that make returns must be what the zip holds: two entries packed under one path
    // would show up here as a difference.
    ASSERT_EQ(zipped.size(), made.files.size());
    // The last two words look for the home's parent both plain and as JSON writes it, with a
    // backslash before the slash.
    for (const auto& [path, text] : zipped)
        for (const char* name : {"brunhilde", "Kumquat", "Gazpacho", "/srv", "srv\\/"}) {
            EXPECT_FALSE(containsIgnoringCase(path, name)) << path;
            EXPECT_FALSE(containsIgnoringCase(text, name)) << path << " holds " << name;
        }
    EXPECT_THAT(made.files, Contains(MatchesRegex("Crashes/Quillmar_2026-03-14-090503_FILE-[0-9a-f]{6}\\.ips")));
    // The list is sorted, and the .crash of second 01 comes before the .ips of second 03, so the
    // .ips stands at index 1.
    const std::string ips = packed(made, made.files.at(1));
    // The path under /Users matches the login name and not the home, and the slashes keep their
    // backslashes, so the line is still valid JSON after the replacement.
    EXPECT_THAT(ips,
                HasSubstr(R"("procPath" : "\/Users\/USER\/Applications\/Quillmar.app\/Contents\/MacOS\/Quillmar")"));
    // The home itself, wherever it lies, is written as /Users/USER, so its real parent folder is
    // gone too.
    EXPECT_THAT(ips, HasSubstr(R"("userPath" : "\/Users\/USER\/Library\/Caches")"));
    EXPECT_THAT(ips, ContainsRegex(R"("path" : "\\/Volumes\\/DRIVE-[0-9a-f]{6}\\/)"));
}

/// A home as a user has it, with what goes into a pack from there.
struct Seeded {
    std::string what;
    LoggedPaths::Host host;
    // Texts by file name. The name matters as much as the text, because it may hold the computer's
    // name and its extension decides how faultsOf reads the report.
    std::map<std::string, std::string> crashes;
    /// Quillmar's own lines, and how they must read once packed, with "<>" for each code.
    std::string log = {};
    /// Absent where what the pack makes of them is free, so long as no name leaves.
    std::optional<std::string> packedLog = log;
    // Words that may stand neither in a path of the zip nor in a text. faultsOf looks for them as
    // they are and once more after decoding, so one spelling per name is enough.
    std::vector<std::string> hidden = {};
    /// The video lines of Pro Tools' own log, which writes paths with colons.
    std::string proTools = {};
    /// The plain and the JSON reports name the same things, so they must come out with the same codes.
    bool sameInBoth = false;
    // The text of the log in the avid folder. As with the other texts, an empty string means that
    // planted doesn't write the file.
    std::string videoEngine = {};
    /// What the pack can't know for a name, which each crash report that holds it still holds.
    std::vector<std::string> kept = {};
    /// A reads trace.
    std::string reads = {};
    /// Files of the zip, by the end of their paths, as they must read once packed, with "<>" for each code.
    std::map<std::string, std::string> packedAs = {};
};

/// A kind and hexadecimal digits, six or more where six would be shared.
const Regex& codePattern() {
    // Static, so the pattern is compiled once and the reference stays valid. The digits must be in
    // lower case.
    static const Regex code("(?:SESSION|CLIP|MOVIE|FILE|FOLDER|DRIVE)-[0-9a-f]{6,}");
    return code;
}

// Makes text with codes comparable to a fixed string: "/Volumes/DRIVE-0a1b2c/x.wav" becomes
// "/Volumes/<>/x.wav". The kind of the code is lost with it.
std::string withCodesMarked(std::string_view text) {
    return codePattern().replaceAll(text, [](const RegexMatch&) { return "<>"; });
}

/// In the order they stand in.
std::vector<std::string> codesAlong(std::string_view text) {
    // Keeps repeats, unlike codesIn, since codesOfNames pairs the codes with names by position.
    return mapped(codePattern().allMatches(text), [](const RegexMatch& found) { return found[0]; });
}

std::set<std::string> codesIn(std::string_view text) {
    // Held in a variable because begin and end must come from the same vector; two calls would
    // give iterators into two different ones.
    const auto codes = codesAlong(text);
    return {codes.begin(), codes.end()};
}

/// As macOS writes one: a header object on the first line, then the report.
bool parsesAsReport(std::string_view ips) {
    // A report without a line break, or with a body that is plain text or cut off, isn't counted
    // as JSON. faultsOf applies this to the planted and the packed reports alike and compares the
    // counts.
    const std::size_t end = ips.find('\n');
    return end != std::string_view::npos && Json::parse(ips.substr(0, end)) && Json::parse(ips.substr(end + 1));
}

// Absent unless the whole text is read as digits: "5c71" gives 23,665, while "00zz" stops at the
// first z and gives nothing. The callers pass four digits or two.
std::optional<unsigned> hexValue(std::string_view digits) {
    unsigned value = 0;
    const char* end = digits.data() + digits.size();
    return std::from_chars(digits.data(), end, value, 16).ptr == end ? std::optional(value) : std::nullopt;
}

/// With each escape of JSON decoded once, wherever it stands.
std::string jsonUnescaped(std::string_view text) {
    // The two strings belong together by position: the character found at an index in the first
    // stands for the one at that index in the second, so an addition has to go into both.
    constexpr std::string_view escapes = "\"\\/bfnrt";
    constexpr std::string_view meanings = "\"\\/\b\f\n\r\t";
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto unit =
            text.substr(at, 2) == "\\u" && at + 6 <= text.size() ? hexValue(text.substr(at + 2, 4)) : std::nullopt;
        // Looks at the character after the backslash, and the check of the length keeps a
        // backslash at the very end from reading past it. An unknown escape, such as a backslash
        // before a space, gives npos and is copied.
        const std::size_t escape =
            text[at] == '\\' && at + 1 < text.size() ? escapes.find(text[at + 1]) : std::string_view::npos;
        if (unit) {
            const auto point = static_cast<char32_t>(*unit);
            plain += utf8({&point, 1});
            at += 5;
        } else if (escape != std::string_view::npos) {
            plain += meanings[escape];
            ++at;
        } else {
            plain += text[at];
        }
    }
    // An escape can name half of a surrogate pair, which is no character by itself, so the text is
    // made valid UTF-8 again before others take it apart.
    return repairedUtf8(plain);
}

/// As whoever reads the zip would search it: escapes of JSON, of JSON within JSON and of addresses decoded, accents
/// stripped, in one case.
std::string searchable(std::string_view text) {
    std::string plain(text);
    // One pass per level of nesting. A slash in JSON within a JSON string is written \\\/, which
    // the first pass turns into \/ and the second into /. Passes beyond the nesting only make the
    // search broader.
    for (int depth = 0; depth < 3; ++depth)
        plain = jsonUnescaped(plain);
    // Decodes one level, byte by byte: "%48" gives the character 72, "H". A letter beyond ASCII is
    // spread over several such bytes, so the repair comes after all are replaced and not in
    // between.
    static const Regex percent("%[0-9A-Fa-f]{2}");
    plain = repairedUtf8(percent.replaceAll(plain, [](const RegexMatch& found) {
        return std::string(1, static_cast<char>(hexValue(found[0].substr(1)).value_or('?')));
    }));
    std::u32string bare;
    // In decomposed form an accent is a point of its own, between U+0300 and U+036F, and leaving
    // those out turns "Zoë" into "zoe" once the case is lowered. A name stripped of its accents on
    // the way is thus found too.
    for (const char32_t point : codePoints(nfd(plain)))
        if (point < 0x300 || point > 0x36F)
            bare += point;
    return lowercased(utf8(bare));
}

/// One of the user's names as it stands in a path of each form that holds it, with "{}" for the name.
struct UsersName {
    // Part of each row's label, and more than that: seeded compares it with "a computer" and "a
    // session" to choose places and wording, so those two texts must stay the same in both spots.
    std::string kind;
    std::string name;
    // The parts that must not get out, which can be more than the name itself, such as a file that
    // stands in the same path.
    std::vector<std::string> hidden;
    LoggedPaths::Host host;
    std::string path;
    // Left empty where the name has no such path. spelled then gives nothing, and no row is made
    // for that spelling.
    std::string colonPath = {};
    std::string tildePath = {};
};

// The order counts: rawValue looks up its words by position, and everySpellingOfEveryName runs
// from plain, as 0, to tildePath as the last. A new spelling has to go between those two.
enum class Spelling { plain, jsonEscaped, percentEncoded, nfd, otherCase, colonPath, tildePath };
// fileName has to stay last, as the loop over the places ends with it, and the order must match
// the words in rawValue.
enum class Place { crash, ipsValue, ipsKey, jsonInJson, cutOffIps, proTools, videoEngine, fileName };

std::string_view rawValue(Spelling spelling) {
    constexpr std::array<std::string_view, 7> words{"plain",           "JSON-escaped",    "percent-encoded", "NFD",
                                                    "in another case", "in a colon path", "in a ~ path"};
    return rowOf(words, spelling);
}

std::string_view rawValue(Place place) {
    constexpr std::array<std::string_view, 8> words{"in a .crash",
                                                    "in an .ips value",
                                                    "in an .ips key",
                                                    "in JSON inside a JSON string",
                                                    "in a cut-off .ips",
                                                    "in Pro Tools' log",
                                                    "in the video engine's log",
                                                    "in an entry's file name"};
    return rowOf(words, place);
}

/// The path as the spelling writes it, before JSON writes it; absent where the name has no such path.
std::optional<std::string> spelled(const UsersName& user, Spelling spelling) {
    // An empty form means that there is no such path. Otherwise the name replaces "{}", and a form
    // without "{}" comes back as it is, as the tilde path of a home does.
    const auto named = [&](const std::string& form, const std::string& name) {
        return form.empty() ? std::nullopt : std::optional(replaceAll(form, "{}", name));
    };
    switch (spelling) {
    case Spelling::plain:
    case Spelling::jsonEscaped:
        return named(user.path, user.name);
    case Spelling::percentEncoded:
        // An address needs an absolute path. The computer's form is "{}.local", which has no
        // leading slash, so a computer gets no percent-encoded spelling.
        return user.path.starts_with('/') ? std::optional(FileURL::address(Path(*named(user.path, user.name))))
                                          : std::nullopt;
    case Spelling::nfd:
        return nfd(*named(user.path, user.name));
    case Spelling::otherCase:
        // Changes the name alone and leaves the folders around it as they are, so the path is
        // still recognised by its beginning.
        return named(user.path, uppercased(user.name));
    case Spelling::colonPath:
        return named(user.colonPath, user.name);
    case Spelling::tildePath:
        return named(user.tildePath, user.name);
    }
    // Reached only by a value that is none of the enumerators, since each case above returns.
    return std::nullopt;
}

/// As macOS writes a string in a report, every slash escaped; and, where asked, all beyond ASCII as "\u" escapes.
std::string jsonString(std::string_view text, bool asciiOnly) {
    std::string literal = "\"";
    for (const char32_t point : codePoints(text))
        if (point == '"' || point == '\\' || point == '/')
            literal += "\\" + utf8({&point, 1});
        else if (point < 0x20 || (asciiOnly && point >= 0x80))
            literal += fmt::format("\\u{:04x}", static_cast<std::uint32_t>(point));
        else
            literal += utf8({&point, 1});
    return literal + "\"";
}

/// The name in one place of a pack in one spelling; absent where that place can't hold that spelling.
std::optional<Seeded> seeded(const UsersName& user, Spelling spelling, Place place) {
    // Builds a row in two steps: a .crash that holds the text, then whatever the place adds.
    // Places outside the reports lose that .crash again at the end, so that the place must teach
    // the name by itself.
    const auto text = spelled(user, spelling);
    const bool inJson =
        place == Place::ipsValue || place == Place::ipsKey || place == Place::jsonInJson || place == Place::cutOffIps;
    const bool ofComputer = user.kind == "a computer";
    // Escapes exist only in JSON, and a file name is tested only for the computer, in the plain
    // spelling. Without this, rows would repeat others or plant something that isn't there.
    if (!text || (spelling == Spelling::jsonEscaped && !inJson) ||
        (place == Place::fileName && (!ofComputer || spelling != Spelling::plain)))
        return std::nullopt;
    const std::string crash = fmt::format("Quillmar_2026-03-14-090412_{}.crash", ofComputer ? user.name : "Mac");
    // The computer's name is part of the file name in both reports when it is what the row tests.
    // Otherwise a neutral one is used, so the file name gives nothing away.
    const std::string ips =
        ofComputer ? "Quillmar_2026-03-14-090413_" + user.name + ".ips" : std::string("Quillmar-2026-03-14-090413.ips");
    const std::string header = "{\"app_name\":\"Quillmar\",\"bug_type\":\"309\"}\n";
    const std::string json = jsonString(*text, spelling == Spelling::jsonEscaped);
    // Beside a report in JSON, a plain one with the name in this spelling and as it is, which must have the same codes.
    const std::string plain = *spelled(user, Spelling::plain);
    // The second line is added only for places in JSON and only where the spelling changed the
    // path. Both lines have to come out with one set of codes, since sameInBoth compares them with
    // those of the .ips.
    const std::string files = "File:   " + *text + "\n" + (inJson && *text != plain ? "File:   " + plain + "\n" : "");
    // For a computer in another program's log, or in the file name alone, the .crash has a neutral
    // body and its file name is what teaches the name.
    Seeded row{.what = fmt::format("{} {} {}", user.kind, rawValue(spelling), rawValue(place)),
               .host = user.host,
               .crashes = {{crash, ofComputer && !inJson && place != Place::crash ? "Path:   /tmp/x\n" : files}},
               .hidden = user.hidden,
               .sameInBoth = inJson};
    // The first two places need nothing more, as the .crash written above already holds the name
    // in its text or its file name.
    switch (place) {
    case Place::crash:
    case Place::fileName:
        break;
    case Place::ipsValue:
        row.crashes[ips] = header + "{\n  \"lastPath\" : " + json + "\n}\n";
        break;
    case Place::ipsKey:
        row.crashes[ips] = header + "{\n  \"asi\" : {" + json + " : [\"x\"]}\n}\n";
        break;
    case Place::jsonInJson:
        // The path goes through jsonString twice, so a slash that the inner text writes as \/ is
        // \\\/ in the file. Coding the name must leave both levels valid.
        row.crashes[ips] = header + "{\n  \"message\" : " +
                           jsonString("{\"lastPath\":" + json + "}", spelling == Spelling::jsonEscaped) + "\n}\n";
        break;
    case Place::cutOffIps:
        // Ends inside a string, with no closing quote or brace, so parsesAsReport is false for it
        // and the report can't be read by a JSON parser as a whole.
        row.crashes[ips] = header + "{\n  \"lastPath\" : " + json + ",\n  \"threads\" : [{\"name\" : \"Quil";
        break;
    case Place::proTools:
        // A session spelled with colons is written as the line that closes a session; the other
        // rows use the line that requests a file.
        row.proTools =
            (user.kind == "a session" && spelling == Spelling::colonPath ? "Closing session: "
                                                                         : "UME_RequestLinkFileSource path: ") +
            *text + "\n";
        break;
    case Place::videoEngine:
        row.videoEngine = "14:03:07.250000 opening " + *text + "\n";
        break;
    }
    // Without the .crash, the log of the other program is the only file that holds the name. A
    // computer is the exception: its report stays, because its file name is what makes the name
    // known.
    if (!ofComputer && !inJson && place != Place::crash)
        row.crashes.clear();
    return row;
}

/// Every name in every spelling in every place, but for those that the place can't hold or that read the same.
std::vector<Seeded> everySpellingOfEveryName() {
    // Used by the rows whose tested name isn't the user's own; the first two bring a home of their
    // own.
    const LoggedPaths::Host home{.home = Path("/Users/brunhilde"), .loginName = "brunhilde"};
    const UsersName names[]{
        {"a short name",
         "hélène",
         {"hélène", "Thistledown"},
         {.home = Path("/Users/hélène"), .loginName = "hélène"},
         "/Users/{}/Movies/Thistledown.mov",
         "Macintosh HD:Users:{}:Movies:Thistledown.mov",
         "~{}/Movies/Thistledown.mov"},
        {"a home",
         "Brunhilde Mösbach",
         {"Mösbach", "brunhilde", "Thistledown"},
         {.home = Path("/Users/Brunhilde Mösbach"), .loginName = "brunhilde"},
         "/Users/{}/Movies/Thistledown.mov",
         "Macintosh HD:Users:{}:Movies:Thistledown.mov",
         "~brunhilde/Movies/Thistledown.mov"},
        {"a computer", "Ravenscroft", {"Ravenscroft"}, home, "{}.local"},
        {"a drive", "Kumquät SSD", {"Kumquät"}, home, "/Volumes/{}/Stems/x.wav", "{}:Stems:x.wav"},
        {"a drive and a folder with apostrophes",
         "Quokka's Vault",
         {"Quokka", "Malley"},
         home,
         "/Volumes/{}/O'Malley Cut/x.wav",
         "{}:O'Malley Cut:x.wav"},
        {"a folder",
         "Lärkspur Cut",
         {"Lärkspur"},
         home,
         "/Users/brunhilde/Movies/{}/x.mov",
         "Macintosh HD:Users:brunhilde:Movies:{}:x.mov",
         "~/Movies/{}/x.mov"},
        {"a file",
         "Pennywhistle Çut",
         {"Pennywhistle"},
         home,
         "/Users/brunhilde/Movies/{}.mov",
         "Macintosh HD:Users:brunhilde:Movies:{}.mov",
         "~/Movies/{}.mov"},
        {"a session",
         "Wolverhampton Läte",
         {"Wolverhampton"},
         home,
         "/Users/brunhilde/Documents/Jobs/{}.ptx",
         "Macintosh HD:Users:brunhilde:Documents:Jobs:{}.ptx",
         "~/Documents/Jobs/{}.ptx"},
        {"a movie in Quillmar's own folder",
         "Thistledown Reel",
         {"Thistledown"},
         home,
         "/Users/brunhilde/Library/Caches/Quillmar/Proxies/{}-38c85fe0a1b2c3d4-720p.mov",
         "Macintosh HD:Users:brunhilde:Library:Caches:Quillmar:Proxies:{}-38c85fe0a1b2c3d4-720p.mov",
         "~/Library/Caches/Quillmar/Proxies/{}-38c85fe0a1b2c3d4-720p.mov"},
        {"a session in an editor's own folder",
         "Wolverhampton Late",
         {"Wolverhampton"},
         home,
         "/Users/brunhilde/Library/Application Support/iZotope/RX 11 Audio Editor Session "
         "Data/Connect/{} [rx-connect] 1 captured.wav",
         "Macintosh HD:Users:brunhilde:Library:Application Support:iZotope:RX 11 Audio Editor "
         "Session Data:Connect:{} [rx-connect] 1 captured.wav",
         "~/Library/Application Support/iZotope/RX 11 Audio Editor Session Data/Connect/{} "
         "[rx-connect] 1 captured.wav"},
        {"a drive named like a word of the log",
         "Transfer",
         {"Volumes/Transfer", "Transfer:Stems"},
         home,
         "/Volumes/{}/Stems/Quenneville Score.wav",
         "{}:Stems:Quenneville Score.wav"}};
    std::vector<Seeded> rows;
    for (const UsersName& user : names)
        for (int place = 0; place <= static_cast<int>(Place::fileName); ++place) {
            // The plain row of the same place is what the other spellings are compared with below.
            // It is absent where the place can't hold the name at all.
            const auto plain = seeded(user, Spelling::plain, Place(place));
            for (int spelling = 0; spelling <= static_cast<int>(Spelling::tildePath); ++spelling)
                if (auto row = seeded(user, Spelling(spelling), Place(place)); row) {
                    // Many spellings don't change a name: one in plain ASCII reads the same in
                    // NFD, for instance. Such a row would repeat the plain one and is dropped, and
                    // the test of the index keeps the plain row from being dropped as equal to
                    // itself.
                    const bool samePlanted = plain && spelling != 0 && row->crashes == plain->crashes &&
                                             row->proTools == plain->proTools && row->videoEngine == plain->videoEngine;
                    if (!samePlanted)
                        rows.push_back(std::move(*row));
                }
        }
    return rows;
}

// Ends in two spaces, as a line of the app's own log has them between the time and the words.
// Expected lines are built from it too.
const std::string stamp = "2026-03-14 09:04:12.250  ";
/// Quillmar's own words, which every form must leave as they are.
const std::string ownLines = stamp + "SEND · RX · 2 tab(s) · frames 0–9 · stamp(s) [1]\n" + stamp +
                             "SEND-BACK · tab 1 · a send of 2 tab(s)\n" + stamp +
                             "PROXY · waits 10 s before it is made · a send starts it at once\n" + stamp +
                             "LOG · at packing · sends seen since launch: 0 · editors open: none · "
                             "Connect folders: no RX Session Data folder · "
                             "Pro Tools' own log: no transfer to an editor this launch of Pro Tools · "
                             "RX Connect plug-ins Pro Tools loaded: none in its log\n";
// Serves twice: as the path below the logs folder where planted writes the trace, and as the end
// of the path under which it is found in the zip.
const std::string readsTrace = "Reads/2026-03-14 09.04.12 RX.tsv";
// Built from ReadTrace::columns and not written out, so the planted traces follow when a column is
// added.
const std::string readsColumns =
    join(std::vector<std::string>(ReadTrace::columns.begin(), ReadTrace::columns.end()), "\t") + "\n";

/// Every file of a zip by its path within it.
using Zipped = std::map<std::string, std::string>;

/// Each program that writes what goes into a pack, as it writes a line of its own words.
enum class Source { ownLog, readsTrace, proTools, videoEngine, crash, ips };
// The tests loop over this list, so a source that is added to the enum but not here would go
// untested without any error.
constexpr std::array sources{Source::ownLog,      Source::readsTrace, Source::proTools,
                             Source::videoEngine, Source::crash,      Source::ips};

std::string_view rawValue(Source source) {
    constexpr std::array<std::string_view, 6> words{"in Quillmar's own log", "in a reads trace",
                                                    "in Pro Tools' log",     "in the video engine's log",
                                                    "in a .crash",           "in an .ips"};
    return rowOf(words, source);
}

/// Words that hold the user's names, with "{0}", "{1}", ... for each as it is, and "{0%}" for one percent-encoded.
struct Named {
    // The names' places are numbered from 0 in the order of names, and a number may occur more
    // than once, as in a line that repeats the path as an address.
    std::string words;
    std::vector<std::string> names;

    std::string with(const std::vector<std::string>& stand) const {
        std::string text = words;
        for (std::size_t at = 0; at < names.size(); ++at) {
            // The doubled braces are how fmt writes a literal one, so for index 0 this looks for
            // "{0}" and the next step for "{0%}".
            text = replaceAll(text, fmt::format("{{{}}}", at), stand[at]);
            text = replaceAll(text, fmt::format("{{{}%}}", at),
                              stand[at] == "<>" ? stand[at]
                                                : withoutPrefix(FileURL::address(Path("/" + stand[at])), "file:///"));
        }
        return text;
    }
    std::string planted() const { return with(names); }
    /// As the pack must write them: each name a code, the user's folder `USER`.
    std::string packed() const {
        // Fills as many "<>" as there are names, then rewrites the home. Both replacements end in
        // a slash, so a folder whose name merely begins like the login name isn't touched.
        return replaceAll(
            replaceAll(with(std::vector<std::string>(names.size(), "<>")), "/Users/brunhilde/", "/Users/USER/"),
            "~brunhilde/", "~USER/");
    }
    /// The names in the order in which their codes stand.
    std::vector<std::string> alongTheWords() const {
        // Takes one digit, so words can number ten names at most, and matches the plain and the
        // percent-encoded form alike.
        static const Regex slot(R"(\{(\d)%?\})");
        return mapped(slot.allMatches(words),
                      [&](const RegexMatch& found) { return names.at(std::stoul(std::string(found[1]))); });
    }
};

/// The words in a line of the source, and where the pack writes that file; `packed` false where what the pack
/// makes of them is free, so long as no name leaves.
Seeded seededIn(Source source, const Named& named, std::vector<std::string> hidden, bool packed = true) {
    // One function writes the planted and the expected line, so the two differ only in the words
    // handed to it and not in the frame around them.
    const auto line = [&](const std::string& words) {
        switch (source) {
        case Source::ownLog:
            return stamp + "PROXY · cannot open " + words + "\n";
        case Source::readsTrace:
            // A time, then one tab fewer than there are columns, which puts the words into the
            // last column and leaves those between empty.
            return readsColumns + "1.250" + std::string(ReadTrace::columns.size() - 1, '\t') + "cannot open " + words +
                   "\n";
        case Source::proTools:
            return "UME_RequestLinkFileSource path: " + words + "\n";
        case Source::videoEngine:
            return "14:03:07.250000 cannot open " + words + "\n";
        case Source::crash:
            return "Reason: cannot open " + words + "\n";
        case Source::ips:
            return "{\"bug_type\":\"309\"}\n{\n  \"reason\" : " + jsonString("cannot open " + words, false) + "\n}\n";
        }
        return std::string();
    };
    const std::string planted = line(named.planted());
    Seeded row{.what = fmt::format("{} {}", named.planted(), rawValue(source)),
               .host = {.home = Path("/Users/brunhilde"), .loginName = "brunhilde"},
               .crashes = {},
               .hidden = std::move(hidden)};
    // For a report in JSON, the expected words pass through jsonString as the planted ones did, so
    // escaped slashes are compared as well.
    const std::string zipped = packed ? line(named.packed()) : "";
    const auto packedAs = [&](const std::string& path) {
        if (packed)
            row.packedAs[path] = zipped;
    };
    switch (source) {
    case Source::ownLog:
        row.log = planted;
        // Absent, faultsOf checks only that the log still ends in the app's own lines. An empty
        // string would instead demand that there be nothing but those.
        row.packedLog = packed ? std::optional(zipped) : std::nullopt;
        break;
    case Source::readsTrace:
        row.reads = planted;
        packedAs(readsTrace);
        break;
    case Source::proTools:
        row.proTools = planted;
        packedAs("ProTools/Pro_Tools_2026_03_14 (video track lines).txt");
        break;
    case Source::videoEngine:
        row.videoEngine = planted;
        packedAs("Avid/Pro_Tools_Video_1.LOG");
        break;
    case Source::crash:
        row.crashes["Quillmar_2026-03-14-090412_Mac.crash"] = planted;
        // The end of the path is enough to find the file, because the row plants a single report.
        packedAs(".crash");
        break;
    case Source::ips:
        row.crashes["Quillmar-2026-03-14-090413.ips"] = planted;
        packedAs(".ips");
        break;
    }
    return row;
}

/// Where each name's code stands in a packed file that holds the words as they must read.
/// A name as a row plants it, with the escapes of its spelling read: one name, however the row writes it.
std::string plainName(std::string_view planted) {
    // Brings the different ways in which rows plant one name to a single key, so that codeFaults
    // can demand one code for all of them. A backslash before a space is no escape of JSON and is
    // taken out separately.
    std::string name = replaceAll(jsonUnescaped(planted), "\\ ", " ");
    // Encoding can be nested: "Kestrel%2520SSD" needs two rounds, by way of "Kestrel%20SSD". A
    // text that can't be decoded stays as it is, and three rounds are the limit.
    for (int depth = 0; depth < 3 && contains(name, "%"); ++depth)
        name = FileURL::percentDecoded(name).value_or(name);
    return name;
}

std::map<std::string, std::set<std::string>> codesOfNames(const Seeded& row, const Named& named, const Zipped& zipped) {
    auto wanted = row.packedAs;
    // The expected text of the app's own log isn't in packedAs, so it is added here together with
    // the lines that planted appends.
    if (row.packedLog && !row.log.empty())
        wanted["/Quillmar.log"] = *row.packedLog + ownLines;
    std::map<std::string, std::set<std::string>> codes;
    // A file is used only if it reads exactly as expected. Codes are matched to names by position,
    // so one code too many or too few would give the later names the codes of others.
    for (const auto& [path, text] : zipped)
        for (const auto& [end, words] : wanted)
            if (path.ends_with(end) && withCodesMarked(text) == words) {
                const auto found = codesAlong(text);
                const auto names = named.alongTheWords();
                // The shorter of the two lists sets the end, so neither is read beyond its last
                // entry.
                for (std::size_t at = 0; at < std::min(found.size(), names.size()); ++at)
                    codes[plainName(names[at])].insert(found[at]);
            }
    return codes;
}

/// Each name has one code in every file and every pack, and no two names share one.
std::vector<std::string> codeFaults(const std::map<std::string, std::set<std::string>>& codes) {
    // Expects the codes of many packs gathered by name. Two codes under one name mean that it was
    // coded differently somewhere, and the map of owners finds a code that two names share.
    std::vector<std::string> faults;
    std::map<std::string, std::string> owners;
    for (const auto& [name, theirs] : codes) {
        if (theirs.size() > 1)
            faults.push_back(fmt::format("{} has the codes {}", name, fmt::join(theirs, " ")));
        // emplace leaves an existing entry alone and returns it, so the owner stays the first name
        // with this code and a later one is reported against it.
        for (const std::string& code : theirs)
            if (const auto [owner, fresh] = owners.emplace(code, name); !fresh && owner->second != name)
                faults.push_back(fmt::format("{} and {} share {}", owner->second, name, code));
    }
    return faults;
}

/// Packs what a row plants, and judges the zip.
struct LogPackTableTest : LogPackTest {
    // Needs a row's texts alone and sets the sources and the privacy anew, so rows can follow one
    // another in one test. The target and the working folder stay those of the fixture.
    Zipped planted(const Seeded& form) {
        // A folder per row, so no row finds what an earlier one planted. It lives until the zip is
        // made and read back; afterwards the order points to folders that are gone, until the next
        // call sets them again.
        const ScratchFolder seeded;
        order.crashes = seeded / "crashes";
        order.logs = seeded / "logs";
        order.proTools = seeded / "proTools";
        order.avid = seeded / "avid";
        // Real file times have nothing to do with the manual clock, and the age of a report is
        // judged against order.now, so the time is set to it. The dates in the file names play no
        // part.
        for (const auto& [name, text] : form.crashes)
            must(files.setModified(seeded.write("crashes/" + name, text), order.now));
        // The app's own lines go into every pack, to show that names learned from a row don't
        // change them. The time isn't set, since this log is packed at any age.
        seeded.write("logs/Quillmar.log", form.log + ownLines);
        if (!form.reads.empty())
            must(files.setModified(seeded.write("logs/" + readsTrace, form.reads), order.now));
        if (!form.proTools.empty())
            must(files.setModified(seeded.write("proTools/Pro_Tools_2026_03_14.txt", form.proTools), order.now));
        if (!form.videoEngine.empty())
            must(files.setModified(seeded.write("avid/Pro_Tools_Video_1.LOG", form.videoEngine), order.now));
        // Made anew for each row but with the same key, so a name must get the same code in every
        // pack; codeFaults relies on that.
        order.privacy = LogPrivacy("secret", form.host);
        return unpacked(make().value());
    }

    /// Packs the row and judges it, and gathers the codes that the names got.
    void expectSound(const Seeded& row, std::map<std::string, std::set<std::string>>& codes, const Named& named) {
        SCOPED_TRACE(row.what);
        const Zipped zipped = planted(row);
        EXPECT_THAT(faultsOf(row, zipped), IsEmpty());
        // A row without an expected reading has no text in which codes could be matched to names,
        // so it is judged for leaks only and adds no codes.
        if (!row.packedAs.empty() || !row.log.empty())
            for (auto& [name, theirs] : codesOfNames(row, named, zipped))
                codes[name].merge(theirs);
    }

    // Returns texts in place of failing, so one run shows all that is wrong with a row. It goes
    // through the zip once, gathering codes and counts, and compares those with the row
    // afterwards.
    static std::vector<std::string> faultsOf(const Seeded& form, const Zipped& zipped) {
        std::vector<std::string> faults;
        // Kept apart by kind of report, because a row with sameInBoth demands that the plain and
        // the JSON reports use equal sets.
        std::set<std::string> plainCodes;
        std::set<std::string> jsonCodes;
        std::vector<std::string> packedCrashes;
        std::size_t reports = 0;
        for (const auto& [path, text] : zipped) {
            // The path is searched as well as the text, as a computer's name can get out through a
            // file name. The second search compares decoded, accent-free text, so an encoded name
            // counts as a leak too.
            for (const std::string& name : form.hidden)
                for (const auto& [where, words] : {std::pair("the name of ", path), std::pair("", text)})
                    if (containsIgnoringCase(words, name) || contains(searchable(words), searchable(name)))
                        faults.push_back(fmt::format("{}{} holds {}:\n{}", where, path, name, words));
            if (contains(path, "/Crashes/"))
                packedCrashes.push_back(text);
            if (path.ends_with(".ips")) {
                // Adds 1 for a report that is still JSON. The sum is compared below with the
                // number of planted reports that were JSON to begin with.
                reports += parsesAsReport(text);
                jsonCodes.merge(codesIn(text));
            } else if (path.ends_with(".crash")) {
                plainCodes.merge(codesIn(text));
            } else if (path.ends_with("/Quillmar.log") &&
                       (form.packedLog ? withCodesMarked(text) != *form.packedLog + ownLines
                                       : !withCodesMarked(text).ends_with(ownLines))) {
                faults.push_back("Quillmar's own words changed:\n" + text);
            } else if (path.ends_with("/Names.txt") && contains(text, "a colon or slash") &&
                       std::ranges::none_of(form.hidden, [](const std::string& name) {
                           // A row that itself hides a name with one of these characters may have
                           // such an entry in Names.txt. In the others it means that a piece of a
                           // path was taken for a name.
                           return name.find_first_of(":/") != std::string::npos;
                       })) {
                faults.push_back("a name with a colon or slash is learned:\n" + text);
            }
            // Holds for the plain reports that planted a quoted reason: a replacement that reached
            // too far would swallow the closing quote, and then no quote is found before the end
            // of the line.
            if (contains(text, "Reason: \"") && !Regex("Reason: \"[^\n]*\"\n").firstMatch(text))
                faults.push_back("a reason lost its quote marks:\n" + text);
        }
        for (const auto& [end, wanted] : form.packedAs) {
            // Takes the first file whose path ends so; a missing one is a fault of its own, as
            // otherwise the comparison would silently not happen.
            const auto file = std::ranges::find_if(zipped, [&](const auto& each) { return each.first.ends_with(end); });
            if (file == zipped.end())
                faults.push_back(end + " isn't in the zip");
            else if (withCodesMarked(file->second) != wanted)
                faults.push_back(fmt::format("{} reads\n{}\nin place of\n{}", end, file->second, wanted));
        }
        // Reports in JSON write a slash as "\/", so words are looked for as a reader would see them.
        const auto holding = [](const auto& texts, const std::string& word) {
            // Counts the reports that hold a word, not how often it stands in them. A text that
            // begins with a brace is taken for JSON and decoded first.
            return std::ranges::count_if(texts, [&](const std::string& text) {
                return contains(text.starts_with("{") ? jsonUnescaped(text) : text, word);
            });
        };
        const auto seededCrashes = mapped(form.crashes, [](const auto& each) { return each.second; });
        // The number must be equal before and after packing. A word like "Components" that
        // vanished from even one report was mistaken for a name of the user.
        for (const std::string& word : form.kept)
            if (holding(packedCrashes, word) != holding(seededCrashes, word))
                faults.push_back(word + " is taken for a name");
        if (packedCrashes.size() != form.crashes.size())
            faults.push_back(
                fmt::format("{} crash reports of {} in the zip", packedCrashes.size(), form.crashes.size()));
        // Only reports that were JSON when planted are counted, so a row may plant one that is cut
        // off without it being held against the pack.
        if (const auto whole = std::ranges::count_if(
                form.crashes,
                [](const auto& each) { return each.first.ends_with(".ips") && parsesAsReport(each.second); });
            reports != static_cast<std::size_t>(whole))
            faults.push_back("a report in JSON is no longer JSON");
        // Equal but empty sets would prove nothing, so the plain report must have at least one
        // code.
        if (form.sameInBoth && (plainCodes.empty() || plainCodes != jsonCodes))
            faults.push_back(fmt::format("the .crash has the codes {} and the .ips {}", fmt::join(plainCodes, " "),
                                         fmt::join(jsonCodes, " ")));
        return faults;
    }
};

// Goes through handwritten rows for single cases and then through the generated ones. A failure is
// labelled with the row's description, so that text should be unlike the others.
TEST_F(LogPackTableTest, NoNameLeavesInAnyFormThatACrashReportOrAFolderGivesIt) {
    const LoggedPaths::Host home{.home = Path("/Users/brunhilde"), .loginName = "brunhilde"};
    const std::string launch = stamp + "LAUNCH · Quillmar build 1 (1.0) · macOS 14.5 (23F79) · Mac14,2 · arm64 · ";
    // A complete report that gives no computer away in its text, for rows in which only the file
    // name matters.
    const std::string ips = R"({"app_name":"Quillmar","bug_type":"309"}
{
  "procPath" : "\/Users\/brunhilde\/Applications\/Quillmar.app\/Contents\/MacOS\/Quillmar"
}
)";
    // The same path in a plain report and, written as JSON writes it, in one of JSON.
    const auto plainAndJson = [](const std::string& path, const std::string& remark = "") {
        // Escapes quotes and slashes but not backslashes, so the paths and remarks given to it
        // must not contain any. The quotes go first, though the order makes no difference, as
        // neither step produces what the other looks for.
        const auto escaped = [](const std::string& text) {
            return replaceAll(replaceAll(text, "\"", "\\\""), "/", "\\/");
        };
        // An empty remark still gives a reason in quote marks, which faultsOf accepts, as it
        // allows nothing between them.
        return std::map<std::string, std::string>{
            {"Quillmar_2026-03-14-090412_Mac.crash", "Path:   " + path + "\nReason: \"" + remark + "\"\n"},
            {"Quillmar-2026-03-14-090412.ips", "{\"bug_type\":\"309\"}\n{\n  \"lastPath\" : \"" + escaped(path) +
                                                   "\",\n  \"reason\" : \"" + escaped(remark) + "\"\n}\n"}};
    };
    // The rows without member names follow the order in Seeded. For packedLog an empty pair of
    // braces means absent, which leaves the log free but for its last lines, while a row that
    // names its members and omits it gets the value of log and so demands an unchanged text.
    const Seeded written[]{
        {"computers of one word",
         home,
         {{"Quillmar_2026-03-14-090412_Ravenscroft.crash", "Path: /Users/brunhilde/Applications/Quillmar.app\n"},
          {"Quillmar_2026-03-14-090413_Brunhilde.ips", ips},
          {"Quillmar-2026-03-14-090414_Ravenscroft.hang", "Path: /tmp/x\n"}},
         {},
         {},
         {"Ravenscroft", "Brunhilde"}},
        {"a computer with an underscore",
         home,
         {{"Quillmar_2026-03-14-090412_Ravenscroft_Studio.crash", "Path: /tmp/x\n"}},
         {},
         {},
         {"Ravenscroft"}},
        {"a computer with a dot",
         home,
         {{"Quillmar_2026-03-14-090412_J.Ravenscroft-MBP.crash", "Path: /tmp/x\n"},
          {"Quillmar_2026-03-14-090412_J.Ravenscroft-MBP.cpu_resource.diag", "Path: /tmp/x\n"}},
         {},
         {},
         {"Ravenscroft"}},
        {"a computer named like a word of the log",
         home,
         {{"Quillmar_2026-03-14-090412_send.crash", "Path: /tmp/x\n"}, {"Quillmar_2026-03-14-090413_send.ips", ips}},
         {},
         {},
         {"_send."}},
        {"a computer named too short or too common to look for elsewhere",
         home,
         {{"Quillmar_2026-03-14-090412_Kai.crash", "Path: /tmp/x\n"}, {"Quillmar_2026-03-14-090413_Proxy.ips", ips}},
         {},
         {},
         {"_Kai.", "_Proxy."}},
        {"a quote in a folder",
         home,
         plainAndJson(R"(/Volumes/Quokka's Vault/The "Quillon" Ending/Reel 2.mov)"),
         {},
         {},
         {"Quokka", "Quillon", "Ending"},
         {},
         true},
        {"escapes in a folder and in the short name",
         home,
         {{"Quillmar_2026-03-14-090412_Mac.crash",
           "Path: /Users/山田太郎/Applications/Quillmar.app\nFile: /Users/hélène/Movies/Café Olé/Cut Seven.mov\n"},
          {"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\n"
           R"(  "procPath" : "\/Users\/\u5c71\u7530\u592a\u90ce\/Applications\/Quillmar.app",)"
           "\n"
           R"(  "lastPath" : "\/Users\/h\u00e9l\u00e8ne\/Movies\/Caf\u00e9 Ol\u00e9\/Cut Seven.mov")"
           "\n}\n"}},
         {},
         {},
         {"山田", "5c71", "hélène", "l\\u00e8ne", "Café", "Caf\\u00e9", "Ol\\u00e9", "Seven"},
         {},
         true},
        {"a learned name with a slash, escaped in JSON",
         home,
         plainAndJson("/Volumes/Raid/AC/DC Live.ptx"),
         stamp + "PRO TOOLS session opened · AC/DC Live · its rate and movie read again\n",
         stamp + "PRO TOOLS session opened · <> · its rate and movie read again\n",
         {"AC/DC", "AC\\/DC"},
         {},
         true},
        {"a learned name with a slash, in JSON quoted in a cut-off report's text",
         home,
         {{"Quillmar-2026-03-14-090412.ips", "{\"bug_type\":\"309\"}\n{\n"
                                             R"(  "message" : "sent {\"session\":\"AC\\\/DC Live\"} to)"}},
         stamp + "PRO TOOLS session opened · AC/DC Live · its rate and movie read again\n",
         stamp + "PRO TOOLS session opened · <> · its rate and movie read again\n",
         {"AC/DC", "AC\\/DC"}},
        {"the app in a named folder of Downloads",
         {.home = Path("/Users/brunhilde"),
          .loginName = "brunhilde",
          .bundle = Path("/Users/brunhilde/Downloads/Ambrosine Ferncastle/build 1/Quillmar.app")},
         {},
         launch + "/Users/brunhilde/Downloads/Ambrosine Ferncastle/build 1/Quillmar.app\n",
         launch + "/Users/USER/Downloads/<>/<>/Quillmar.app\n",
         {"Ambrosine", "build 1/", "build 1:"},
         "Closing session: Macintosh HD:Users:brunhilde:Downloads:Ambrosine Ferncastle:build 1:Heist.ptx\n"},
        {"the app moved out of a named folder",
         {.home = Path("/Users/brunhilde"), .loginName = "brunhilde", .bundle = Path("/Applications/Quillmar.app")},
         {},
         launch + "/Users/brunhilde/Downloads/build/Quillmar.app\n" + launch + "/Applications/Quillmar.app\n",
         launch + "/Users/USER/Downloads/<>/Quillmar.app\n" + launch + "/Applications/Quillmar.app\n",
         {"/build/"}},
        {"a linked home with the app in it",
         {.home = Path("/Users/brunhilde"),
          .resolvedHome = Path("/Volumes/Home Disk/brunhilde"),
          .loginName = "brunhilde",
          .bundle = Path("/Volumes/Home Disk/brunhilde/Applications/Quillmar.app")},
         {},
         launch + "/Volumes/Home Disk/brunhilde/Applications/Quillmar.app\n",
         launch + "/Users/USER/Applications/Quillmar.app\n",
         {"brunhilde", "Home Disk"}},
        {"a crash report's plug-in paths",
         home,
         {{"Quillmar_2026-03-14-090412_Mac.crash",
           "0x1 - 0x2 Gizmo <12ab> /Users/brunhilde/Library/Audio/Plug-Ins/Components/Gizmo.component/Contents/Gizmo\n"
           "0x3 - 0x4 Marzipan <34cd> /Volumes/Quetzal Drive/Plug-Ins/Marzipan.vst3/Contents/MacOS/Marzipan\n"
           "Reason: \"cannot open /Users/brunhilde/Movies/Jobs\"\n"},
          {"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\"usedImages\" : [\n"
           R"(  {"name" : "Gizmo", "path" : "\/Users\/brunhilde\/Library\/Audio\/Plug-Ins\/Components\/Gizmo.component\/Contents\/Gizmo"},)"
           "\n"
           R"(  {"name" : "Marzipan", "path" : "\/Volumes\/Quetzal Drive\/Plug-Ins\/Marzipan.vst3\/Contents\/MacOS\/Marzipan"}],)"
           "\n"
           R"(  "reason" : "cannot open \/Users\/brunhilde\/Movies\/Jobs"})"
           "\n"}},
         stamp + "RX · \"Session data folder\" is \"/Users/brunhilde/Movies/Jobs\"\n",
         stamp + "RX · \"Session data folder\" is \"/Users/USER/Movies/<>\"\n",
         {"brunhilde", "Jobs", "Quetzal", "Marzipan"},
         {},
         true},
        {"bundles in the user's folders, named by their makers",
         home,
         {{"Quillmar_2026-03-14-090412_Mac.crash",
           "0x1 - 0x2 Nightjar <12ab> /Users/brunhilde/Code/Kestrel Kit/Nightjar.framework/Versions/A/Nightjar\n"
           "0x3 - 0x4 Quibble <34cd> /Volumes/Quetzal Drive/Quibble.component/Contents/MacOS/Quibble\n"
           "0x5 - 0x6 Hollowmere <56ef> /Users/brunhilde/Thornbury/Hollowmere.app/Contents/MacOS/Hollowmere\n"},
          {"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\"usedImages\" : [\n"
           R"(  {"name" : "Nightjar", "path" : "\/Users\/brunhilde\/Code\/Kestrel Kit\/Nightjar.framework\/Versions\/A\/Nightjar"},)"
           "\n"
           R"(  {"name" : "Quibble", "path" : "\/Volumes\/Quetzal Drive\/Quibble.component\/Contents\/MacOS\/Quibble"},)"
           "\n"
           R"(  {"name" : "Hollowmere", "path" : "\/Users\/brunhilde\/Thornbury\/Hollowmere.app\/Contents\/MacOS\/Hollowmere"}]})"
           "\n"}},
         {},
         {},
         {"Kestrel", "Nightjar", "Quetzal", "Quibble", "Thornbury", "Hollowmere"},
         {},
         true},
        {"a lone surrogate in a report in JSON",
         home,
         {{"Quillmar_2026-03-14-090412_Mac.crash", "File:   /Users/brunhilde/Movies/Café Olé/Cut Seven.mov\n"},
          {"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\n"
           R"(  "lastPath" : "\/Users\/brunhilde\/Movies\/Caf\u00e9 Ol\u00e9\/Cut Seven.mov",)"
           "\n"
           R"(  "name" : "\ud83c")"
           "\n}\n"}},
         {},
         {},
         {"Café", "Caf\\u00e9", "Seven"},
         {},
         true},
        {"a learned bundle and a path as keys",
         home,
         {{"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\"usedImages\" : [\n"
           R"(  {"name" : "Hollowmere", "path" : "\/Users\/brunhilde\/Thornbury\/Hollowmere.app\/Contents\/MacOS\/Hollowmere"}],)"
           "\n"
           R"(  "asi" : {"Hollowmere" : ["x"], "\/Users\/brunhilde\/Movies\/Pennywhistle Cut.mov" : ["y"]}})"
           "\n"}},
         {},
         {},
         {"Hollowmere", "Thornbury", "brunhilde", "Pennywhistle"},
         {},
         false,
         {},
         {R"("usedImages" : )", R"("asi" : {)"}},
        {"JSON within JSON within a string, in an array and cut off",
         home,
         {{"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\n  \"message\" : " +
               jsonString(
                   "[" +
                       jsonString("{\"path\":" + jsonString("/Volumes/Tiverton/Grimsditch Reels/x.wav", true) + "}",
                                  false) +
                       "]",
                   false) +
               ",\n  \"reason\" : " +
               jsonString("{\"job\":" + jsonString("/Users/brunhilde/Movies/Quenneville Score.wav", true) + ", \"more",
                          false) +
               "\n}\n"}},
         {},
         {},
         {"Tiverton", "Grimsditch", "Quenneville", "brunhilde"}},
        {"JSON within a string as an array of objects cut off, and quoted in a string's text",
         home,
         {{"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\n  \"m\" : " +
               jsonString("[{\"path\":" + jsonString("/Volumes/Tiverton/Hélène Reels/x.wav", true) +
                              "}, {\"p\" : \"more",
                          false) +
               ",\n  \"o\" : " +
               jsonString("sent {\"a\":" + jsonString("/Volumes/Brackley/Oxley Cut/z.wav", true) + "} to", false) +
               "\n}\n"}},
         {},
         {},
         {"Tiverton", "Hélène", "Brackley", "Oxley"}},
        {"a report with a header in JSON and its body in text, as macOS wrote them before",
         home,
         {{"Quillmar_2026-03-14-090412_Mac.crash", "Path:   /Volumes/Kumquat SSD/Quillmar.app/Contents/MacOS/Quillmar\n"
                                                   "File:   /Users/brunhilde/Movies/Lärkspur Cut/Reel \"2\".mov\n"},
          {"Quillmar-2026-03-14-090412.ips", "{\"app_name\":\"Quillmar\",\"bug_type\":\"109\"}\n"
                                             "Path:   /Volumes/Kumquat SSD/Quillmar.app/Contents/MacOS/Quillmar\n"
                                             "File:   /Users/brunhilde/Movies/Lärkspur Cut/Reel \"2\".mov\n"}},
         {},
         {},
         {"Kumquat", "Lärkspur"},
         {},
         true},
        {"a bare word in a report's free text, and names in another maker's bundle",
         home,
         {{"Quillmar_2026-03-14-090412_Mac.crash",
           "Reason: \"Tarragon stopped\"\n0x1 - 0x2 Gizmo <12ab> "
           "/Users/brunhilde/Library/Audio/Plug-Ins/Components/Gizmo.component/Contents/Gizmo\n"},
          {"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\"reason\" : \"Tarragon stopped\", \"usedImages\" : [\n"
           R"(  {"name" : "Gizmo", "path" : "\/Users\/brunhilde\/Library\/Audio\/Plug-Ins\/Components\/Gizmo.component\/Contents\/Gizmo"}]})"
           "\n"},
          {"Quillmar-2026-03-14-090413.ips",
           "{\"bug_type\":\"309\"}\n{\"reason\" : \"Tarragon stopped\", \"usedImages\" : [\n"
           R"(  {"name" : "Gizmo", "path" : "\/Users\/brunhilde\/Library\/Audio\/Plug-Ins\/Compon)"}},
         {},
         {},
         {"brunhilde"},
         {},
         false,
         {},
         {"Tarragon", "Gizmo", "Plug-Ins", "Components"}},
        {"JSON within a string of a report in JSON",
         home,
         {{"Quillmar-2026-03-14-090412.ips",
           "{\"bug_type\":\"309\"}\n{\n"
           R"(  "message" : "{\"job\":\"\\\/Volumes\\\/Tiverton\\\/Grimsditch Reels\\\/x.wav\"}")"
           "\n}\n"}},
         {},
         {},
         {"Tiverton", "Grimsditch"}},
        {.what = "files in Quillmar's and the editors' own folders",
         .host = home,
         .crashes = plainAndJson("/Users/brunhilde/Library/Caches/Quillmar/Proxies/"
                                 "Thistledown Reel-38c85fe0a1b2c3d4-720p.mov",
                                 "/Users/brunhilde/Library/Application Support/iZotope/RX 11 Audio Editor Session "
                                 "Data/Connect/Wolverhampton Late [rx-connect] 1 captured.wav"),
         .hidden = {"Thistledown", "Wolverhampton"},
         .sameInBoth = true,
         .kept = {"Caches/Quillmar/Proxies/", "RX 11 Audio Editor Session Data/Connect/",
                  " [rx-connect] 1 captured.wav"}},
        {.what = "a file in the temporary folder named after Quillmar",
         .host = home,
         .crashes = plainAndJson("/private/var/folders/zq/T8xk2lh3n1x7/T/com.oakhurstlabs.Quillmar/Pennant Take.wav"),
         .hidden = {"Pennant"},
         .sameInBoth = true,
         .kept = {"/T8xk2lh3n1x7/T/com.oakhurstlabs.Quillmar/"}},
        {.what = "paths of every kind in the video engine's log",
         .host = home,
         .crashes = {},
         .hidden = {"Marchbanks", "Cobblestone", "brunhilde", "Larkspur", "Quenneville", "Heist Pulls"},
         .videoEngine = "14:03:07.250000 opening /private/var/folders/zq/T8xk2lh3n1x7/T/Marchbanks Stem.mov\n"
                        "14:03:07.250000 opening /Network/Servers/nas/Projects/Cobblestone Reel/x.mov\n"
                        "14:03:07.250000 opening /users/brunhilde/Movies/Larkspur/x.mov\n"
                        "14:03:07.250000 opening \"Quenneville Score.wav\"\n"
                        "14:03:07.250000 opening /private/tmp/Heist Pulls/x.wav\n"},
        {.what = "paths and names in quote marks of every kind, in brackets and after an equals sign",
         .host = home,
         .crashes = {{"Quillmar_2026-03-14-090412_Mac.crash",
                      "Reason: cannot open '/private/tmp/Jaguarundi Pulls/x.wav'\n"
                      "Reason: cannot open ‘/private/tmp/Quokka's Pulls/x.wav’\n"}},
         .hidden = {"Heist Pulls", "Ocelot", "Margay", "Caracal", "Serval", "Jaguarundi", "Quokka"},
         .videoEngine = "14:03:07.250000 opening '/private/tmp/Heist Pulls/x.wav'\n"
                        "14:03:07.250000 opening path=/private/tmp/Ocelot Pulls/x.wav\n"
                        "14:03:07.250000 opening (/private/tmp/Margay Pulls/x.wav)\n"
                        "14:03:07.250000 opening “/private/tmp/Caracal Pulls/x.wav”\n"
                        "14:03:07.250000 opening 'Serval's Score.wav'\n"},
        {.what = "a path with a line's number and column after it",
         .host = home,
         .crashes = plainAndJson("/Users/brunhilde/Code/Kestrel Kit/Knot Edit.swift:42:7"),
         .hidden = {"Kestrel", "Knot"},
         .sameInBoth = true},
        {.what = "a computer in a second report of the same second",
         .host = home,
         .crashes = {{"Quillmar_2026-03-14-090412-1_Ravenscroft.crash", "Path: /tmp/x\n"},
                     {"Quillmar_2026-03-14-090412-2_Ravenscroft.ips", ips}},
         .hidden = {"Ravenscroft"}},
        {.what = "paths percent-encoded in addresses of every kind and in their queries, and a user in an address",
         .host = home,
         .crashes =
             {{"Quillmar_2026-03-14-090412_Mac.crash",
               "Open: https://drop.example.com/up?path=%2FVolumes%2FHeron%20Disk%2FAvocet%20Mix.wav\n"
               "Open: afp://nas.local/Osprey%20Share/Kestrel%20Cut/x.mov\n"
               "Open: vnc://brunhilde@Saltmarsh.local\n"
               "Open: file:///Volumes/Stork%20Disk/x.mov?from=%2fUsers%2fbrunhilde%2fGannet%20Reel%2fy.mov\n"},
              {"Quillmar-2026-03-14-090412.ips",
               "{\"bug_type\":\"309\"}\n{\n"
               R"(  "a" : "https:\/\/drop.example.com\/up?path=%2FVolumes%2FHeron%20Disk%2FAvocet%20Mix.wav",)"
               "\n"
               R"(  "b" : "afp:\/\/nas.local\/Osprey%20Share\/Kestrel%20Cut\/x.mov",)"
               "\n"
               R"(  "vnc:\/\/brunhilde@Saltmarsh.local" : 1,)"
               "\n"
               R"(  "c" : "file:\/\/\/Volumes\/Stork%20Disk\/x.mov?from=%2fUsers%2fbrunhilde%2fGannet%20Reel%2fy.mov")"
               "\n}\n"}},
         .hidden = {"brunhilde", "Heron", "Avocet", "Osprey", "Kestrel", "Saltmarsh", "Stork", "Gannet"},
         .sameInBoth = true,
         .kept = {"https://drop.example.com/up?path=%2FVolumes%2F", "afp://", "/x.mov"}},
        {.what = "a report cut off inside an escape, and JSON within its string cut off so",
         .host = home,
         .crashes = {{"Quillmar-2026-03-14-090412.ips",
                      "{\"bug_type\":\"309\"}\n{\n"
                      R"(  "a" : "\/Volumes\/Wigeon SSD\/Pochard Cut\/x.mov",)"
                      "\n"
                      R"(  "m" : "{\"p\":\"\\\/Volumes\\\/Wigeon SSD\\\/Smew Take\\\/Garganey\\u00)"},
                     {"Quillmar-2026-03-14-090413.ips", "{\"bug_type\":\"309\"}\n{\n"
                                                        R"(  "a" : "\/Volumes\/Wigeon SSD\/Eider Reel\/Scaup\u0)"}},
         .hidden = {"Wigeon", "Pochard", "Smew", "Garganey", "Eider", "Scaup"}},
        {.what = "paths written as Windows writes them in Pro Tools' and the video engine's logs",
         .host = home,
         .crashes = {},
         .hidden = {"brunhilde", "Kittiwake", "Shearwater", "Gadwall", "Sanderling", "Turnstone"},
         .proTools = "UME_RequestLinkFileSource path: C:\\Users\\brunhilde\\Videos\\Kittiwake Cut\\x.mov\n"
                     "Closing session: D:\\Projects\\Shearwater Job\\Gadwall Mix.ptx\n",
         .videoEngine = "14:03:07.250000 opening \"E:\\Sanderling Media\\Turnstone.mov\"\n"},
        {.what = "a session and folders in Pro Tools' and the video engine's logs named like words of the log",
         .host = home,
         .crashes = {},
         .hidden = {"Launch.ptx", "Tabs:", "/Packing/", "Sends:"},
         .proTools = "Closing session: Editors:Tabs:Launch.ptx\n"
                     "UME_RequestLinkFileSource path: Media:Sends:Plover Take.mov\n",
         .videoEngine = "14:03:07.250000 opening /Volumes/Raid/Packing/x.wav\n"},
        {.what = "a drive named like a word of the log",
         .host = home,
         .crashes = plainAndJson("/Volumes/Transfer/Jobs/Heist.mov"),
         .log = stamp + "MOVIE · /Volumes/Transfer/Jobs/Heist.mov · online\n",
         .packedLog = stamp + "MOVIE · /Volumes/<>/<>/<>.mov · online\n",
         .hidden = {"/Transfer", "Transfer:"},
         .proTools = "Closing session: Transfer:Jobs:Heist.ptx\n",
         .sameInBoth = true},
        {.what = "a drive's name outside a path in the other programs' logs",
         .host = home,
         .crashes = {{"Quillmar_2026-03-14-090412_Mac.crash", "File:   /Volumes/Kestrel SSD/Reels/x.mov\n"}},
         .hidden = {"Kestrel"},
         .proTools = "1: Timecode Rate: 25 Frame · disk Kestrel SSD\n",
         .videoEngine = "14:03:07.250000 volume Kestrel SSD is slow\n"},
        {.what = "a tab that the video engine's log names with an apostrophe, as a reads trace writes it",
         .host = home,
         .crashes = {},
         .hidden = {"Zoë"},
         .videoEngine = "14:03:07.250000 opening /private/tmp/Zoë's Cut/x.wav\n",
         .reads = readsColumns + "0.100\t0\t1.0\tZoë_s Cut.wav\t2.5\n"},
        {.what = "a source file of a backtrace named like a word of the report",
         .host = home,
         .crashes =
             {{"Quillmar_2026-03-14-090412_Mac.crash",
               "0   Quillmar   0x1 qm::open() + 12 (/Users/brunhilde/Code/Quill/Open.cpp:42)\n"
               "Reason: \"cannot open the session\"\n"},
              {"Quillmar-2026-03-14-090412.ips",
               "{\"bug_type\":\"309\"}\n{\n"
               R"(  "frames" : [{"sourceFile" : "\/Users\/brunhilde\/Code\/Quill\/Open.cpp", "sourceLine" : 42}],)"
               "\n  \"reason\" : \"cannot open the session\"\n}\n"}},
         .hidden = {"brunhilde"},
         .kept = {"cannot open the session"}},
        {.what = "homes written in lower case in Quillmar's own log",
         .host = {.home = Path("/Users/Brunhilde Mösbach"), .loginName = "brunhilde"},
         .crashes = {},
         .log = stamp + "MOVIE · /users/Brunhilde Mösbach/Movies/Ferncombe Cut.mov · online\n" + stamp +
                "MOVIE · /users/brunhilde/Movies/Ferncombe Cut.mov · online\n",
         .packedLog = stamp + "MOVIE · /users/USER/Movies/<>.mov · online\n" + stamp +
                      "MOVIE · /users/USER/Movies/<>.mov · online\n",
         .hidden = {"brunhilde", "Mösbach", "Ferncombe"}},
        {.what = "a home with a tilde in JSON quoted in Quillmar's own log",
         .host = home,
         .crashes = {},
         .log = stamp +
                R"(RX · reply {"folder":"~brunhilde\/Music\/Ferncombe Cut","file":"~\/Music\/Pochard Mix.wav"})" + "\n",
         .packedLog = stamp + R"(RX · reply {"folder":"~USER\/Music\/<>","file":"~\/Music\/<>.wav"})" + "\n",
         .hidden = {"brunhilde", "Ferncombe", "Pochard"}},
        {.what = "a report cut off just after an escape",
         .host = home,
         .crashes = {{"Quillmar-2026-03-14-090412.ips", "{\"bug_type\":\"309\"}\n{\n"
                                                        R"(  "a" : "\/Volumes\/Wigeon SSD\/Pochard Caf\u00e9)"}},
         .hidden = {"Wigeon", "Pochard"}},
        {.what = "a tab named only in a reads trace's header",
         .host = home,
         .crashes = {},
         .hidden = {"Harrowby"},
         .reads = "# tabs (start in s, the clip inside the tab in s): Harrowby Export.wav: 0.000 [0.000–1.000]\n" +
                  readsColumns},
        {.what = "a folder escaped in JSON quoted in Quillmar's own log, and plain in a crash report",
         .host = home,
         .crashes = {{"Quillmar_2026-03-14-090412_Mac.crash", "Path: /Users/brunhilde/Movies/Zoë Harrowby/x.mov\n"}},
         .log = stamp + R"(RX · reply {"folder":"\/Users\/brunhilde\/Movies\/Zo\u00eb Harrowby"})" + "\n",
         .packedLog = stamp + R"(RX · reply {"folder":"\/Users\/USER\/Movies\/<>"})" + "\n",
         .hidden = {"Harrowby"},
         .sameInBoth = false}};
    std::vector<Seeded> forms(std::begin(written), std::end(written));
    // The generated rows are appended and judged by the same rules, so a new check in faultsOf
    // applies to both kinds.
    append(forms, everySpellingOfEveryName());
    for (const Seeded& form : forms) {
        SCOPED_TRACE(form.what);
        EXPECT_THAT(faultsOf(form, planted(form)), IsEmpty());
    }
}

// Combines 19 pairs of marks with 6 sources and 8 pairings of path and tail, six for the first
// path and two for the second: 19 × 6 × 8 = 912 packs. The expected text fixes the marks and
// remarks around the codes.
TEST_F(LogPackTableTest, APathIsOneCodeBetweenAnyMarksAndKeepsTheWordsAroundIt) {
    // The marks before a path and those that close it.
    const std::pair<std::string, std::string> marks[]{{"", ""},
                                                      {"'", "'"},
                                                      {"\"", "\""},
                                                      {"“", "”"},
                                                      {"‘", "’"},
                                                      {"`", "`"},
                                                      {"[", "]"},
                                                      {"{", "}"},
                                                      {"(", ")"},
                                                      {"\t", "\t"},
                                                      {"path:", ""},
                                                      {"NSFilePath=", ""},
                                                      {"<string>", "</string>"},
                                                      {"„", "“"},
                                                      {"「", "」"},
                                                      {"＂", "＂"},
                                                      {"|", "|"},
                                                      {"a,", ""},
                                                      {"<key>path</key><string>", "</string>"}};
    // What a program writes after a file's name: on its extension, and after the path.
    const std::pair<std::string, std::string> tails[]{{"", ""},
                                                      {"", ": No such file or directory"},
                                                      {"", "; retrying"},
                                                      {"", " - skipped"},
                                                      {"", ", NSURL=file:///Volumes/{0%}/Reels/{1%}.mov"},
                                                      {".tmp", ""}};
    // A path on a drive, and one outside the homes and drives, with the tails that it is met with.
    const struct {
        Named path;
        std::vector<std::string> hidden;
        // A view into the array above. The path outside homes and drives takes only the first two
        // entries, the empty tail and the one that begins with a colon.
        std::span<const std::pair<std::string, std::string>> tails;
    } paths[]{{{"/Volumes/{0}/Reels/{1}.mov", {"Kestrel SSD", "Hawksmoor Take"}}, {"Kestrel", "Hawksmoor"}, tails},
              {{"/private/tmp/{0}/Mix.wav", {"Harrowby Export"}}, {"Harrowby"}, std::span(tails).first(2)}};
    std::map<std::string, std::set<std::string>> codes;
    for (const auto& [path, hidden, theirTails] : paths)
        for (const Source source : sources)
            for (const auto& [before, after] : marks)
                for (const auto& [extension, words] : theirTails) {
                    // The extension goes inside the closing mark and the remark after it: between
                    // curly quotes, ".tmp" belongs to the file's name, while ": No such file or
                    // directory" must be recognised as words that aren't part of it.
                    const Named named{before + path.words + extension + after + words, path.names};
                    expectSound(seededIn(source, named, hidden), codes, named);
                }
    // Compares over all the packs at once: a mark that was taken into a name would give that name
    // a second code, even where the text around it still looks right.
    EXPECT_THAT(codeFaults(codes), IsEmpty());
}

// Plants the same few names in many spellings, so beyond the check for leaks the codes must agree
// between a plain path, an address and an escaped one.
TEST_F(LogPackTableTest, NamesOfEveryClassAreLearnedInEverySource) {
    // Names already encoded take "{0}" and are planted as written; those to be encoded take
    // "{0%}". plainName leads both back to one name.
    const Named paths[]{
        {"/Volumes/{0}/Reels/x.mov", {"Quillmarsh Farm"}},
        {"/Users/brunhilde/Movies/{0}/{1}.mov", {"佐藤", "鈴木"}},
        {"/Users/brunhilde/Movies/{0}/{1}.mov", {"Cue 12:30 Final", "Hawksmoor Take"}},
        {"/var/root/Movies/{0}.mov", {"Ferncombe Cut"}},
        {"https://drop.example.com/up?path=%2fVolumes%2f{0%}%2fReels%2f{1%}.mov", {"Kestrel SSD", "Hawksmoor Take"}},
        {"https://drop.example.com/up?path=%252FVolumes%252F{0}%252F{1}.mov",
         {"Kestrel%2520SSD", "Hawksmoor%2520Take"}},
        {"file:///Volumes/{0%}/Reels/{1%}.mov#t=10", {"Kestrel SSD", "Hawksmoor Take"}},
        {"{0}:Reels:{1}.mov", {"Kestrel SSD", "Hawksmoor Take"}},
        {R"(/Volumes/{0}/Reels/{1}.mov)", {R"(Kestrel\ SSD)", R"(Hawksmoor\ Take)"}},
        // Escapes that nothing lists, which a name is read through as any other.
        {"/Volumes/{0}/Reels/{1}.mov", {R"(Kestrel\u0020SSD)", R"(\u0048awksm\u00f6or Take)"}},
        {"https://drop.example.com/up?path=%2FVolumes%2F{0}%2FReels%2F{1}.mov",
         {"Kestrel%20SSD", "Hawks%6Door%20Take"}},
        {"https://drop.example.com/up?path=%2fVolumes%2F{0}%252f{1}.mov", {"Kestrel%2520SSD", "Hawksmoor%2520Take"}},
        {"file:///Volumes/{0}/Reels/{1}.mov", {"Kestrel%20%53SD", "%48awksmoor%20Take"}},
        {"file://~/Movies/{0%}.mov", {"Ferncombe Cut"}},
        {"file://~brunhilde/Movies/{0%}.mov", {"Ferncombe Cut"}},
        {"'{0}.MOV'", {"Hawksmoor Take"}},
        {"\"{0}.MOV\"", {"Hawksmoor Take"}},
        {"“{0}.wav”", {"Pochard Mix"}},
        {"‘{0}.aif’", {"Pochard Mix"}},
        {"«{0}.mp4»", {"Hawksmoor Take"}},
        {"`{0}.wav`", {"Pochard Mix"}}};
    // Where the pack may write what it likes of the system's own folders, so long as the name goes.
    const Named elsewhere[]{
        {"/Users/brunhilde/Library/Containers/com.apple.mail/Data/Library/Mail Downloads/"
         "5C1D2E3F-0A1B-4C5D-8E9F-0123456789AB/{0}.wav",
         {"Ferncombe Notes"}},
        {"/Users/brunhilde/Library/Messages/Attachments/4a/10/5C1D2E3F-0A1B-4C5D-8E9F-0123456789AB/{0}.mov",
         {"Ferncombe Notes"}}};
    std::map<std::string, std::set<std::string>> codes;
    // A name's first word, where that is no word of the log's.
    const auto hiddenOf = [](const Named& named) {
        // Searching for the first word finds a name of which only the end was replaced. Under four
        // bytes, the whole name is used: "Cue" from "Cue 12:30 Final" would be too common to look
        // for.
        return mapped(named.names, [](const std::string& name) {
            const std::string word = split(name, " ").front();
            return word.size() < 4 ? name : word;
        });
    };
    for (const Source source : sources) {
        for (const Named& named : paths)
            expectSound(seededIn(source, named, hiddenOf(named)), codes, named);
        // The last argument drops the expected reading, so these rows are judged for leaks and add
        // nothing to the codes.
        for (const Named& named : elsewhere)
            expectSound(seededIn(source, named, hiddenOf(named), false), codes, named);
    }
    // The user's login name, which the home gives, stands in other programs' words too.
    for (const Source source : {Source::proTools, Source::videoEngine, Source::crash, Source::ips})
        for (const char* login : {"login {0}@studio-mac", "client {0}@render-3", R"(\\NAS\homes\{0}\Jobs\x.mov)"}) {
            // Here the login name stands outside a home's path, where nothing but the host could
            // reveal it. The app's own log and the trace are left out of this loop.
            const Named named{login, {"brunhilde"}};
            expectSound(seededIn(source, named, {"brunhilde"}, false), codes, named);
        }
    EXPECT_THAT(codeFaults(codes), IsEmpty());
}

// Packs one crash report three times, with different logs beside it that give the folder's name as
// a session's too. The code in the report must not depend on that.
TEST_F(LogPackTableTest, AFolderHasOneCodeInEveryPackWhicheverFileNamesItSo) {
    const std::string crash = "Reason: cannot open /Volumes/Kestrel SSD/Tamsin Job/Mix.wav\n";
    const std::string session = stamp + "PRO TOOLS session opened · Tamsin Job · its rate and movie read again\n";
    // No home or login name is given, so the names can come from the planted texts alone.
    const Seeded packs[]{{.what = "a folder in a crash report",
                          .host = {},
                          .crashes = {{"Quillmar_2026-03-14-090412_Mac.crash", crash}}},
                         {.what = "the session of that name in Quillmar's log",
                          .host = {},
                          .crashes = {{"Quillmar_2026-03-14-090412_Mac.crash", crash}},
                          .log = session,
                          .packedLog = stamp + "PRO TOOLS session opened · <> · its rate and movie read again\n"},
                         {.what = "the session of that name in Pro Tools' log",
                          .host = {},
                          .crashes = {{"Quillmar_2026-03-14-090412_Mac.crash", crash}},
                          .proTools = "Closing session: Kestrel SSD:Tamsin Job:Tamsin Job.ptx\n"}};
    std::set<std::string> codes;
    for (const Seeded& pack : packs) {
        const Zipped zipped = planted(pack);
        EXPECT_THAT(faultsOf(pack, zipped), IsEmpty()) << pack.what;
        for (const auto& [path, text] : zipped)
            if (path.ends_with(".crash"))
                codes.insert(codesAlong(text).at(1));
    }
    // A code includes its kind, so a set of one shows that the kind didn't change either, although
    // the second and third packs know the name as a session's.
    EXPECT_EQ(codes.size(), 1) << fmt::format("{}", fmt::join(codes, " "));
}

// Tests what happens when six digits no longer suffice to keep the names of one pack apart.
TEST_F(LogPackTableTest, ThousandsOfNamesEachHaveACodeOfTheirOwn) {
    Seeded many{.what = "many tabs", .host = {}, .crashes = {}};
    many.reads = readsColumns;
    // Six hexadecimal digits give 16,777,216 codes, and 12,000 names make about 72 million pairs,
    // so with evenly spread codes some four pairs would share one. The test thus needs codes that
    // can grow.
    constexpr int tabs = 12'000;
    for (int tab = 0; tab < tabs; ++tab)
        many.reads += fmt::format("{}.000\t0\t1.0\tTake {:05d} Hawksmoor.wav\t2.5\n", tab, tab);
    const Zipped zipped = planted(many);
    const auto trace = std::ranges::find_if(zipped, [](const auto& file) { return file.first.ends_with(readsTrace); });
    // Stops the test here, since the next line reads through the iterator.
    ASSERT_NE(trace, zipped.end());
    // The set drops repeats, so two tabs with one code would bring the count below 12,000.
    EXPECT_EQ(codesIn(trace->second).size(), tabs);
}

// Takes make through its failures one after another. The order's time stays the same, so each
// attempt is for the minute after which the earlier zip is named.
TEST_F(LogPackTest, AFailureLeavesNothingBehindAndSparesAnEarlierZip) {
    order.note = "A note alone is no pack.";
    // A log with no line about video adds nothing to the pack, so together with the note it still
    // counts as nothing to pack.
    put("avid/Pro_Tools_2025_03_01.txt", "nothing about video\n");
    EXPECT_TRUE(std::holds_alternative<LogPack::NothingToPack>(make().error()));

    put("logs/Quillmar.log", "x");
    const Path earlier = make().value().zip;
    // Read before the failures, to be compared byte by byte with what stands there after them.
    const std::string bytes = scratch.read(earlier);
    FailingArchiver failing;
    // The archiver's own words are carried through to the description that the user is shown,
    // behind a sentence that says what failed.
    EXPECT_EQ(LogPack::description(LogPack::make(order, {files, failing, clock, temporary}).error()),
              "The zip couldn't be made: no room");
    // An error in the target folder comes back with its own code, so a full disk can be told from
    // other failures.
    files.unwritable[order.to] = posix::noSpace;
    EXPECT_EQ(std::get<Error>(make().error()).posix, posix::noSpace);
    // The target folder is still unwritable, yet this error is the one returned, so the logs are
    // read before anything is written there. A whole folder that can't be read fails the pack,
    // unlike a single file.
    files.unreadable[order.logs] = posix::notPermitted;
    EXPECT_EQ(std::get<Error>(make().error()).posix, posix::notPermitted);

    EXPECT_EQ(scratch.read(earlier), bytes);
    EXPECT_THAT(must(files.names(temporary)), IsEmpty());
}

// Runs 6 files × 3 errors × with and without a privacy = 36 packs, and in each one file is
// unreadable.
TEST_F(LogPackTest, AnUnreadableFileIsLeftOutAndNamedAndNothingElseIsLost) {
    // Each file that may be packed, and where it lands in the pack.
    const std::tuple<std::string, std::string, std::string> packable[]{
        {"logs/Quillmar.log", "MOVIE · /Volumes/Kestrel SSD/Reels/x.mov · online\n", "Quillmar.log"},
        {"logs/Quillmar.previous.log", "older\n", "Quillmar.previous.log"},
        {"logs/Reads/2025-03-01 11.00.00 RX.tsv", "0.1\t0\t1.0\tHawksmoor Take.wav\t2.5\n",
         "Reads/2025-03-01 11.00.00 RX.tsv"},
        {"crashes/Quillmar_2026-03-14-090412_Ravenscroft.crash", "Path: /tmp/x\n",
         "Crashes/Quillmar_2026-03-14-090412_Ravenscroft.crash"},
        {"avid/Pro_Tools_Video_1.LOG", "14:03:07.250000 opening /tmp/x.mov\n", "Avid/Pro_Tools_Video_1.LOG"},
        {"avid/Pro_Tools_2025_03_01.txt", "1: Timecode Rate: 25 Frame\n",
         "ProTools/Pro_Tools_2025_03_01 (video track lines).txt"}};
    for (const auto& [file, text, inPack] : packable)
        put(file, text);
    // Packed only when the newer one can't be read.
    put("avid/Pro_Tools_2025_02_28.txt", "1: Timecode Rate: 24 Frame\n", day);

    for (const auto& [unreadable, _, unreadInPack] : packable)
        for (const int error : {posix::notPermitted, posix::permissionDenied, posix::inputOutput})
            for (const bool coded : {false, true}) {
                SCOPED_TRACE(fmt::format("{} {} {}", unreadable, posix::words(error), coded ? "coded" : "real"));
                // Assigning the whole map makes the file of the previous round readable again, so
                // there is one unreadable file at a time.
                files.unreadable = {{scratch / unreadable, error}};
                // Without a privacy the texts can be compared exactly; with one, the check is that
                // names are gone, also from the line about the unreadable file.
                order.privacy = coded ? std::optional(LogPrivacy("secret")) : std::nullopt;
                const auto made = make();
                if (!made) {
                    // Notes the failure and goes on, so that one bad case doesn't hide the others,
                    // and the value below isn't read when there is none.
                    ADD_FAILURE() << LogPack::description(made.error());
                    continue;
                }
                std::map<std::string, std::string> wanted;
                for (const auto& [file, text, inPack] : packable)
                    if (file != unreadable)
                        wanted[inPack] = text;
                // Matches the log with a date in its name and not the one of the video engine. The
                // older log then steps in, so the number of wanted files is 6 here and 5
                // otherwise.
                if (contains(unreadable, "Pro_Tools_2"))
                    wanted["ProTools/Pro_Tools_2025_02_28 (video track lines).txt"] = "1: Timecode Rate: 24 Frame\n";
                // A copy that may change: looking up a missing path below inserts an empty text,
                // which makes the comparison fail with the file's name in place of an exception.
                auto zipped = unpacked(*made);
                const std::string top = made->zip.stem() + "/";
                for (const auto& [inPack, text] : wanted) {
                    EXPECT_TRUE(coded || zipped[top + inPack] == text) << inPack;
                }
                // Unreadable.txt is the one extra file, and Names.txt a second when names are
                // coded: for an unreadable trace, 5 + 1 + 1 = 7.
                EXPECT_EQ(made->files.size(), wanted.size() + 1 + (coded ? 1 : 0));
                // Named as the pack would have named it, the computer's name in it replaced too.
                EXPECT_EQ(withCodesMarked(zipped[top + "Unreadable.txt"]),
                          (coded ? replaceAll(unreadInPack, "Ravenscroft", "<>") : unreadInPack) + ": " +
                              posix::words(error) + "\n");
                for (const auto& [path, text] : zipped) {
                    // Path and text are joined, so a single search covers both. Without a privacy
                    // the names are meant to be there, and nothing is checked.
                    EXPECT_FALSE(coded && (contains(path + text, "Ravenscroft") || contains(path + text, "Kestrel")))
                        << path;
                }
            }
}

// Calls videoLines directly, with a log far larger than the rest of the tests use and a limit of
// 5,000 lines.
TEST_F(LogPackTest, VideoLinesAreTheLastMarkedOnesOfALogOfManyBlocks) {
    std::string log;
    std::string wanted;
    for (int number = 0; number < 6000; ++number) {
        // Each line carries a mark twice and 100 hyphens, and must still count as one line.
        const std::string line = fmt::format("{} Timecode Rate: 25, Playlist Segment: {:-<100}\n", number, "");
        log += line + (number == 3000 ? std::string(600'000, 'x') : "noise") + "\n";
        wanted += number > 1000 ? line : "";
    }
    // The last line has no line break in the file but gets one in the result, so the end of a log
    // that is still being written counts as a line.
    const Path file = scratch.write("log.txt", log + "Closing session: unended");
    // Compared with EXPECT_TRUE, which on a failure doesn't print both texts of more than half a
    // million characters.
    EXPECT_TRUE(LogPack::videoLines(file, 5000, files) == wanted + "Closing session: unended\n");
    // A missing file gives no value, which a caller can tell from a log that was read.
    EXPECT_EQ(LogPack::videoLines(scratch / "missing.txt", 5000, files), std::nullopt);
}

} // namespace
} // namespace qm::testing
