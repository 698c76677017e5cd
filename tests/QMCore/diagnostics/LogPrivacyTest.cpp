#include "QMCore/diagnostics/LogPrivacy.h"

#include "QMCore/follow/ReadTrace.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

namespace qm {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::Key;
using ::testing::Not;
using ::testing::SizeIs;

// The input and what must come out of it. The scrubbed text is written as kinds leaves it, so a
// code reads <MOVIE> there, without its digits.
struct Case {
    std::string text;
    std::string scrubbed;
};

// The fixed secret makes the codes repeatable, and the literal MOVIE-83ca51 below depends on it.
// Each call starts with nothing learned. A host left empty gives no home, login name, root or
// bundle to go by.
LogPrivacy fresh(LoggedPaths::Host host = {}) {
    return LogPrivacy("secret", std::move(host));
}

/// With each code as its kind in angle brackets.
std::string kinds(std::string_view scrubbed) {
    // Takes exactly six digits. A code lengthened to avoid a clash would leave its extra digits
    // behind, as FILE-1234567 would give <FILE>7, and so fail the comparison. USER is not in the
    // list because it is written plainly, without a hash.
    static const Regex code("(SESSION|CLIP|MOVIE|FILE|FOLDER|DRIVE)-[0-9a-f]{6}");
    return code.replaceAll(scrubbed, [](const RegexMatch& found) { return "<" + found[1] + ">"; });
}

/// Each line on its own, as when the rest of the log has rolled away.
void expectLines(const std::vector<Case>& lines, const LoggedPaths::Host& host = {}) {
    // Put before the input and the expected text alike, so the digits and colons of the time must
    // come through unchanged.
    const std::string stamp = "2026-03-14 09:05:01.250  ";
    for (const auto& [line, scrubbed] : lines) {
        // A new instance for each line, so that a name learned from one line can't hide that the
        // next line fails to teach it.
        LogPrivacy privacy = fresh(host);
        // The line is learned with its line break but scrubbed without it, so a name at the very
        // end has to be found both ways.
        privacy.learn(LogPrivacy::Source::ownLog, "", stamp + line + "\n");
        EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::ownLog, stamp + line)), stamp + scrubbed);
    }
}

TEST(LogPrivacy, ACodeIsTheKeyedHashOfTheNameInAnyCaseFormOrPunctuation) {
    // The same name composed, decomposed by nfd, and in capitals with a curly apostrophe. All
    // three must hash to one code, or a name typed in two ways would look like two names.
    for (const std::string& name : {std::string("Zoë's Cut"), nfd("Zoë's Cut"), std::string("ZOË’S CUT")}) {
        LogPrivacy privacy = fresh();
        // The extension is in capitals here and still has to make the name a movie.
        privacy.learnFile(name + ".MOV");
        EXPECT_EQ(privacy.scrub(LogPrivacy::Source::ownLog, name), "MOVIE-83ca51");
        // The underscore stands where the name has its apostrophe, as in a file name that had the
        // mark replaced, and the code must still be the same.
        EXPECT_EQ(privacy.scrub(LogPrivacy::Source::ownLog, "zoë_s cut"), "MOVIE-83ca51");
    }
    // The same name under another secret must get another code, so a code can only be matched to a
    // name by someone who holds the secret.
    LogPrivacy other(LogPrivacy::newSecret());
    other.learnFile("Zoë's Cut.mov");
    EXPECT_NE(other.scrub(LogPrivacy::Source::ownLog, "Zoë's Cut"), "MOVIE-83ca51");
    EXPECT_NE(LogPrivacy::newSecret(), LogPrivacy::newSecret());
}

// In "Night Train Wreck" both Night and Night Train match at the start. The longer one wins and
// uses up Train, so Train Wreck can't match any more. A single word must stand whole, which leaves
// midNight and Night_ alone, while a name of several words is found even inside longer ones:
// "midNight Trains" gives "mid<MOVIE>s".
TEST(LogPrivacy, ReplacesTheLeftmostLongestNameAndWordsOnlyWhole) {
    LogPrivacy privacy = fresh();
    // These spellings need more than lower-casing. Straße has to meet STRASSE, the capital Σ has
    // to meet the final ς, and the two combining marks in the seventh name are looked up in the
    // other order and with é as one character. Cafe without its accent stays a different word.
    for (const char* name : {"Night.wav", "Night Train.mov", "Train Wreck.wav", "Straße.wav", "Café.wav", "ΟΔΟΣ.wav",
                             "Vie\u0301\u0316w.wav", "Night.mov"})
        privacy.learnFile(name);
    // A name met as a sound and as a movie is the movie, whichever came first.
    const Case cases[]{{"Night, NIGHT; Night2 midNight Night_", "<MOVIE>, <MOVIE>; Night2 midNight Night_"},
                       {"Night Train Wreck", "<MOVIE> Wreck"},
                       {"Night Trai", "<MOVIE> Trai"},
                       {"midNight Trains", "mid<MOVIE>s"},
                       {"STRASSE straße οδος", "<FILE> <FILE> <FILE>"},
                       {"Cafe\u0301 CAFÉ Cafe Cafés", "<FILE> <FILE> Cafe Cafés"},
                       {"Vi\u00e9\u0316w Vie\u0316\u0301w", "<FILE> <FILE>"},
                       {"\xff·Night\xe2", "\xff·<MOVIE>\xe2"}};
    // The last case has bytes that are not valid UTF-8 at both ends. They must come out as they
    // went in, without keeping Night from being found between them.
    for (const auto& [text, scrubbed] : cases)
        EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::ownLog, text)), scrubbed);
}

TEST(LogPrivacy, LearnsNothingShortGenericOrOutsideHomesAndDrives) {
    LogPrivacy privacy = fresh();
    // Three characters are too few, once outer spaces are dropped. The second name is nine bytes
    // long but only three characters, so the length must be counted in characters. The others are
    // dates, stock words, titles that programs give their own windows and files, and a name with a
    // slash in it.
    for (const char* name :
         {" abc ", "e\u0301e\u0301e\u0301", "2026-03-14", "DIALOGUE.wav", "New Folder", "Pro Tools 2*",
          "Pro Tools Edit 3.wav", "RX 11 Session Data", "tab 12", "x [rx-connect] y", "Either/Or"})
        privacy.learnFile(name);
    // None of these may add an entry: a home whose folders have ordinary names, the stock name of
    // a Mac's drive, a path without its leading slash, and a system folder. The user's own name
    // gets no entry either, since it is written as USER and not as a code.
    for (const char* path : {"/Users/samantha/Music/Final/Thing.app", "/Volumes/Macintosh HD/", "Volumes/Drive A/x",
                             "/Library/Things/Stuff.mov"})
        privacy.learnPath(path);
    EXPECT_THAT(privacy.names(), IsEmpty());
    // With no names the legend stops after its introduction, so this ending shows that no entry
    // follows.
    EXPECT_THAT(privacy.legend(), EndsWith("turned back into its name.\n"));
}

TEST(LogPrivacy, TheLegendDescribesEachNameWithoutGivingIt) {
    LogPrivacy privacy = fresh();
    // The lengths are in characters, not bytes, and leave out the extension: the folder has nine
    // with its quote marks and final dot, and the movie has ten, with ë, the curly apostrophe and
    // é counted once each. The entries come in the order drive, folder, movie.
    privacy.learnPath("/Volumes/Reel 2/A&B: \"x\"./Zoë’s café.mov");
    EXPECT_THAT(
        kinds(privacy.legend()),
        EndsWith("its name.\n"
                 "<DRIVE> · 6 characters · spaces\n"
                 "<FOLDER> · 9 characters · a quote mark, spaces, a colon or slash, a space or dot at an end, a "
                 "symbol (& # % @ ! $ * ? | < >)\n"
                 "<MOVIE> · 10 characters · an apostrophe, spaces, characters beyond plain English (accents, "
                 "symbols)\n"));
}

TEST(LoggedPaths, EndAtRemarksUnlessTheRestLooksLikeAFile) {
    // A remark in brackets, a comma before the next key, a middle dot and a closing quote mark
    // each end a path. The full stop after c is dropped as well.
    EXPECT_THAT(LoggedPaths::scan("at /Volumes/A/b.mov (offline), to=/Users/u/c. · \"/mnt/e\" f"),
                ElementsAre("/Volumes/A/b.mov", "/Users/u/c", "/mnt/e"));
    // The comma may end the path or belong to a folder's name, and the text can't settle it. Both
    // readings are returned, the longer one reaching to the extension, so that neither possible
    // name is missed.
    EXPECT_THAT(LoggedPaths::scan("/Volumes/A/b, c/d (v2).mov (offline)"),
                ElementsAre("/Volumes/A/b", "/Volumes/A/b, c/d (v2).mov"));
    // The slash after "(old)" shows that the bracket is part of a folder's name. ", error 5" has
    // no slash or extension after it, so it gives no longer reading.
    EXPECT_THAT(LoggedPaths::scan("/Volumes/A/b (old)/c, error 5"),
                ElementsAre("/Volumes/A/b", "/Volumes/A/b (old)/c"));
    // What closes the mark before a path, and the next key of a query, end it.
    EXPECT_THAT(LoggedPaths::scan("x [/Volumes/A/b [2].mov] ?path=/Volumes/C/d.mov&next=/e"),
                ElementsAre("/Volumes/A/b [2].mov", "/Volumes/C/d.mov", "/e"));
}

// Each part of the host decides some of these lines. The root is cut from the front of a path, so
// /stage/root/Volumes becomes /Volumes. The home folder, wherever it lies, is written /Users/USER.
// The login name tells /media/jo/Raid 1, a user and then a drive, from /media/Raid 3, which is a
// drive straight away.
TEST(LogPrivacy, HidesUsersDrivesAndFoldersWhereverTheyAre) {
    // Only a known extension is split off, and only the last one: take.one.wav gives <FILE>.wav,
    // but Heist.version2 is a folder as a whole. The hash and size at the end of a proxy's name
    // stay readable, as do system folders and the programs' own. A folder called home on a drive
    // is an ordinary folder and gets a code.
    expectLines(
        {{"MOVIE · /Users/al/Movies/Heist/Cut 3.mov · x", "MOVIE · /Users/USER/Movies/<FOLDER>/<MOVIE>.mov · x"},
         {"X · /Users/Shared/Heist/ · HD:Users:al:x", "X · /Users/Shared/<FOLDER>/ · HD:Users:USER:x"},
         {"X · /home/o'neil/Heist/take.one.wav", "X · /home/USER/<FOLDER>/<FILE>.wav"},
         {"X · /srv/Jo Ann/Library/Heist.version2", "X · /Users/USER/Library/<FOLDER>"},
         {"X · /stage/root/Volumes/Raid 1/home/Big Heist/x", "X · /Volumes/<DRIVE>/<FOLDER>/<FOLDER>/x"},
         {"X · /stage/root/Applications/Thing/x", "X · /Applications/Thing/x"},
         {"X · /media/jo/Raid 1/Heist, /run/media/jo/Raid 2, /media/Raid 3, /mnt/Raid 4/x",
          "X · /media/USER/<DRIVE>/<FOLDER>, /run/media/USER/<DRIVE>, /media/<DRIVE>, /mnt/<DRIVE>/x"},
         {"MOVIE · /tank/Heist/Cut 3.mp4 · online true", "MOVIE · /<FOLDER>/<FOLDER>/<MOVIE>.mp4 · online true"},
         {"MOVIE · /Volumes/Raid/The \"Big\" One/Cut 3.mov", "MOVIE · /Volumes/<DRIVE>/<FOLDER>/<MOVIE>.mov"},
         {"PROXY · ready /Volumes/Raid/Quillmar Proxies/Cut 3-0123456789abcdef-720p.mov",
          "PROXY · ready /Volumes/<DRIVE>/Quillmar Proxies/<MOVIE>-0123456789abcdef-720p.mov"},
         {"PROXY · made by this Mac's ffmpeg at /usr/local/bin/ffmpeg (x)",
          "PROXY · made by this Mac's ffmpeg at /usr/local/bin/ffmpeg (x)"},
         {"MOVIE · ~/Movies/Larkspur Cut/Take 3.mov · x", "MOVIE · ~/Movies/<FOLDER>/<MOVIE>.mov · x"},
         {"X · ~brunhilde/Music/Quenneville Score.wav, ~/x", "X · ~USER/Music/<FILE>.wav, ~/x"},
         {"X · /users/brunhilde/Movies/Heist/x.mov", "X · /users/USER/Movies/<FOLDER>/x.mov"},
         {"X · HD:Users:Brunhilde Moosbach:Movies · /Users/Ann Lee/Heist/x",
          "X · HD:Users:USER:Movies · /Users/USER/<FOLDER>/x"},
         {"X · /Network/Servers/nas/Projects/Cobblestone Reel/x.mov",
          "X · /Network/Servers/nas/Projects/<FOLDER>/x.mov"},
         {"X · /Users/USER/Library/Caches/Quillmar/Proxies/Thistledown Reel-0123456789abcdef-720p.partial.mov",
          "X · /Users/USER/Library/Caches/Quillmar/Proxies/<MOVIE>-0123456789abcdef-720p.partial.mov"},
         {"X · /Users/USER/Library/Application Support/iZotope/RX 11 Audio Editor Session Data/Connect/"
          "Wolverhampton Late [rx-connect] 1 captured.wav",
          "X · /Users/USER/Library/Application Support/iZotope/RX 11 Audio Editor Session Data/Connect/"
          "<FILE> [rx-connect] 1 captured.wav"}},
        {.home = Path("/srv/Jo Ann"), .loginName = "jo", .root = Path("/stage/root")});
}

/// "{movie}" and the like stand for a name that must come out as a code of that kind.
TEST(LogPrivacy, FindsTheNamesInEveryLineThatCarriesOne) {
    // Each line has to teach the name by its wording alone, and the rest of it must come out
    // unchanged. Mix stands in many places where a name could, but with three letters it is too
    // short to learn, so it has to stay. The line without a slot must pass through as it is.
    const char* const lines[]{
        "PRO TOOLS 2025.10 · {session} · STCRate_Fps25 · session starts 01:00:00:00",
        "PRO TOOLS · {session} · ? · session starts 01:00:00:00",
        "PRO TOOLS session opened · {session} · its rate and movie read again",
        "PRO TOOLS video track · 2 movies linked · {movie}.mov: own start not traced, 10 frames, online",
        "PRO TOOLS video track · its movie: not known · showing {movie}.mov (the first online of 2 linked)",
        "PRO TOOLS video track · what was kept is dropped: the track's movie is {movie}.mov",
        "MAP ok · by clip · tab 1 starts 01:00:02:00 (Mix) · tab 2 starts 01:00:09:00 ({clip}, fades +480, off -2)",
        "MAP failed · why · selection 0–9 · Mix: clips Mix -5–4, {clip} 5–9 · fades (fade in) 0–1",
        "MAP failed · why · selection 0–9 · Mix: clips  · fades  | {clip}: clips  · fades ",
        "RX tab · \"{file}.wav*\" → not a send tab",
        "RX tab · \"{file} [rx-connect] 2 captured (1).wav*\" → not a send tab",
        "PICTURE · hidden · \"{file}.wav\" is not a tab of this send",
        "RX readable · {file}.wav at 1e-05 s",
        "RX readable again after 1.5 s · {file} at -2.25 s",
        "SpectraLayers · click on \"{file}.wav\" at x 10: predicted -, playhead 1.000",
        "SpectraLayers · the view moved on \"{file}.wav\" (scroll wheel or pinch)",
        "MOVIE changed during the send · the picture switches to {movie}.mov at the same place in the timeline",
        "MOVIE switched · {movie}-0123456789abcdef-540p.mov still in the player (switched back)",
        "PICTURE · the new movie shows · {movie}-0123456789abcdef-540p.mov",
        "FOLLOW · RX · Picture ready · {movie}.mov · starts 01:00:00:00 · video front",
        "FOLLOW · RX · Movie offline: {movie}.mov · video front",
        "PROXY · not ready at this send (Movie offline: {movie}.mov) · the picture shows once it's ready",
        "PROXY · stopping Mix.mov: the session's movie is {movie}.mov now · the right one starts",
        "PROXY · stopped {movie}.mov (no longer the session's movie) · its partial removed",
        "PROXY · {movie}.mov finished as it was being stopped · kept",
        "PROXY · waits 10 s before it is made: {movie}.mov is the newest file of 2 linked · a send starts it at once",
        "PROXY · not copied for now: {movie}.mov is the first online of 2 linked, and Pro Tools shows no open session",
        "PROXY · copying {movie}-0123456789abcdef-720p.mov to /Volumes/Mix (kept on this Mac) · not made again",
        "PROXY cache · removed 2 (1.5 GB): Mix-0123456789abcdef-720p.mov, {movie}-0123456789abcdef-1080p.mov",
        "PROXY · This movie's proxy is read from \"{folder}\".",
        "PROXY · This movie's proxy is read from this Mac for now. It is copied to the folder you chose ({folder}) "
        "when "
        "no send is open.",
        "SENDS · macOS allows Acoustica's send folder now · /Volumes/Mix/{folder}",
        "LOG · at packing · RX's \"Session data folder\" setting: RX 11 (com.x): /mnt/Mix/{folder} · z",
        "LOG · at packing · the file of RX's open tab: /Volumes/Mix/{file}.wav; /Volumes/Mix/x.wav · z",
        "LOG · at packing · [rx-connect] files outside the watched folders: 2 in /tmp/{folder}, 1 in /tmp",
        "SPECTRALAYERS 12 · /tmp/ProTools_Data.wav rewritten with no send from Pro Tools in its log",
        "RX Connect folders watched · RX 11 (RX's own session data folder \"/Volumes/Mix/{folder}\") (not there yet)",
        "LOG · at packing · RX 11 Connect, other names: \"x\", \"{file}.wav\" · RX editors installed: none",
        "LOG · at packing · RX 11 Connect, other names: \"folder beside it: {folder}\" · RX editors installed: none"};
    // Input and expected text are made from one template. The input takes the name, and the
    // expected text takes the slot's word in capitals, so {movie}.mov must come out as
    // <MOVIE>.mov.
    const Regex slot(R"(\{(\w+)\})");
    // The second name holds quote marks and brackets, which also mark the ends of names in these
    // lines. A rule that stopped at the first closing quote would leave part of it readable.
    for (const char* name : {"Zoë's Heist", "The \"Big\" One (v2) again"})
        for (const char* line : lines)
            expectLines(
                {{slot.replaceAll(line, [&](const RegexMatch&) { return name; }),
                  slot.replaceAll(line, [](const RegexMatch& kind) { return "<" + uppercased(kind[1]) + ">"; })}});
}

TEST(LogPrivacy, SeesPathsWithTheirSlashesEscapedAsInACrashReport) {
    // Slashes written as \/ must be understood as separators and also come out escaped, or the
    // JSON would change. The same goes for percent-encoded names and for Mac paths with colons.
    // Times, C++ scopes and Objective-C selectors have colons too, and they must not be taken for
    // paths.
    const Case reports[]{
        {R"("procPath" : "\/Users\/al\/Movies\/Heist\/Cut 3.mov", "x" : "HD:Users:al:x")",
         R"("procPath" : "\/Users\/USER\/Movies\/<FOLDER>\/<MOVIE>.mov", "x" : "HD:Users:USER:x")"},
        {R"("userPath" : "\/srv\/Jo Ann\/Movies\/Heist.version2", "p" : "\/Users\/Shared\/Heist")",
         R"("userPath" : "\/Users\/USER\/Movies\/<FOLDER>", "p" : "\/Users\/Shared\/<FOLDER>")"},
        {R"(["\/stage\/root\/Volumes\/Raid 1\/x", "\/stage\/root\/Applications\/Thing\/x"])",
         R"(["\/Volumes\/<DRIVE>\/x", "\/Applications\/Thing\/x"])"},
        {R"(["\/media\/jo\/Raid 2\/x", "\/home\/o'neil\/Heist\/take.one.wav"])",
         R"(["\/media\/USER\/<DRIVE>\/x", "\/home\/USER\/<FOLDER>\/<FILE>.wav"])"},
        {R"({"path" : "\/tank\/Heist\/Cut 3.mp4", "other" : "\/usr\/lib\/dyld"})",
         R"({"path" : "\/<FOLDER>\/<FOLDER>\/<MOVIE>.mp4", "other" : "\/usr\/lib\/dyld"})"},
        {"Path: /Volumes/Raid 3/Quillmar.app/Contents/MacOS/Quillmar\nImage: /tank/Heist/Thing.vst3",
         "Path: /Volumes/<DRIVE>/Quillmar.app/Contents/MacOS/Quillmar\nImage: /<FOLDER>/<FOLDER>/<FILE>.vst3"},
        // What lies in Quillmar's and the editors' own folders is the user's; the folders are not.
        {"Path: /srv/Jo Ann/Library/Caches/Quillmar/Proxies/Thistledown Reel-0123456789abcdef-720p.mov\n"
         "File: /Users/al/Library/Application Support/iZotope/RX 11 Audio Editor Session Data/Connect/"
         "Wolverhampton Late [rx-connect] 1 captured.wav\n"
         "Take: /Users/al/Library/Caches/Acon Digital/Acoustica8/Gallowglass Dialog.wav\n"
         "Prefs: /Users/al/Library/Preferences/Gizmo Suite/x.plist\n"
         "Note: /Users/al/Library/Application Support/Quillmar/swap_restore_note.json",
         "Path: /Users/USER/Library/Caches/Quillmar/Proxies/<MOVIE>-0123456789abcdef-720p.mov\n"
         "File: /Users/USER/Library/Application Support/iZotope/RX 11 Audio Editor Session Data/Connect/"
         "<FILE> [rx-connect] 1 captured.wav\n"
         "Take: /Users/USER/Library/Caches/Acon Digital/Acoustica8/<FILE>.wav\n"
         "Prefs: /Users/USER/Library/Preferences/Gizmo Suite/x.plist\n"
         "Note: /Users/USER/Library/Application Support/Quillmar/swap_restore_note.json"},
        {R"({"lastPath" : "\/Users\/al\/Library\/Caches\/Quillmar\/Proxies\/Thistledown Reel-0123456789abcdef-720p.mov"})",
         R"({"lastPath" : "\/Users\/USER\/Library\/Caches\/Quillmar\/Proxies\/<MOVIE>-0123456789abcdef-720p.mov"})"},
        // A Mac's other ways of writing paths.
        {"Reason: \"Macintosh HD:Users:al:Movies:Fairweather Edit:Take 2.mov\"\nOther: Kumquat SSD:Whitlock "
         "Stems:x.wav\n"
         "Time: 09:04:12.2500\nThread 0 Crashed:: Dispatch queue: com.apple.main-thread\n"
         "Home: HD:Users:Brunhilde Moosbach:Movies:x.mov\nDate/Time: 2026-03-14 09:04:12.2500 +0100\n"
         "0 AppKit 0x1 -[NSApplication(Routing) sendEvent:withinTheWindow:] + 12\nqm::LogPack::make(qm::Order):x.wav\n"
         "Image: Macintosh HD:Library:Audio:Plug-Ins:Components:Gizmo.component:Contents:MacOS:Gizmo",
         "Reason: \"Macintosh HD:Users:USER:Movies:<FOLDER>:<MOVIE>.mov\"\nOther: <DRIVE>:<FOLDER>:x.wav\n"
         "Time: 09:04:12.2500\nThread 0 Crashed:: Dispatch queue: com.apple.main-thread\n"
         "Home: HD:Users:USER:Movies:x.mov\nDate/Time: 2026-03-14 09:04:12.2500 +0100\n"
         "0 AppKit 0x1 -[NSApplication(Routing) sendEvent:withinTheWindow:] + 12\nqm::LogPack::make(qm::Order):x.wav\n"
         "Image: Macintosh HD:Library:Audio:Plug-Ins:Components:Gizmo.component:Contents:MacOS:Gizmo"},
        {R"({"reason" : "cannot open Macintosh HD:Users:al:Movies:Fairweather Edit:Take 2.mov", "x" : "Kumquat SSD:Whitlock Stems:x.wav"})",
         R"({"reason" : "cannot open Macintosh HD:Users:USER:Movies:<FOLDER>:<MOVIE>.mov", "x" : "<DRIVE>:<FOLDER>:x.wav"})"},
        {"Path: ~/Movies/Larkspur Cut/Take 3.mov\nFile: ~al/Music/Quenneville Score.wav",
         "Path: ~/Movies/<FOLDER>/<MOVIE>.mov\nFile: ~USER/Music/<FILE>.wav"},
        {"Path: /private/var/folders/zq/T8xk2lh3n1x7/T/com.oakhurstlabs.Quillmar/Pennant Take.wav\n"
         "Cache: /private/var/folders/zq/T8xk2lh3n1x7/C/com.apple.metal/libraries.data",
         "Path: /private/var/folders/zq/T8xk2lh3n1x7/T/com.oakhurstlabs.Quillmar/<FILE>.wav\n"
         "Cache: /private/var/folders/zq/T8xk2lh3n1x7/C/com.apple.metal/libraries.data"},
        {R"({"url" : "file:\/\/\/Volumes\/Quokka%27s%20Vault\/Take%202.mov"})",
         R"({"url" : "file:\/\/\/Volumes\/<DRIVE>\/<MOVIE>.mov"})"},
        {"Host: Featherstone.local\nPath: /x", "Host: <FILE>.local\nPath: /x"}};
    for (const auto& [text, scrubbed] : reports) {
        // The same host as in the test of log lines, so the rules for root, home and login name
        // are also met with escaped slashes.
        LogPrivacy privacy = fresh({.home = Path("/srv/Jo Ann"), .loginName = "jo", .root = Path("/stage/root")});
        // This file name has only a date and time after the program's name. It teaches no
        // computer's name, so all that is learned comes from the text.
        privacy.learn(LogPrivacy::Source::crashReport, "Quillmar-2026-03-14-090503.ips", text);
        // Scrubbed as the program's own log although it was learned as a crash report. That is the
        // source for which names that may be ordinary words are replaced most sparingly.
        EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::ownLog, text)), scrubbed);
    }

    // The names that the system and the programs give their own folders teach nothing.
    LogPrivacy images = fresh({.home = Path("/Users/al")});
    // The first two lines have the form of a report's list of loaded images: an address range, a
    // name, an identifier and a path. The name is repeated there outside the path, so learning it
    // wrongly would blot out words of the report.
    images.learn(LogPrivacy::Source::crashReport, "Quillmar-2026-03-14-090503.crash",
                 "0x1 - 0x2 Gizmo <12ab> /Users/al/Library/Audio/Plug-Ins/Components/Gizmo.component/Contents/Gizmo\n"
                 "0x3 - 0x4 Kit <34cd> /Volumes/Raid 5/Plug-Ins/Marzipan.vst3/Contents/Frameworks/Kit.framework/"
                 "Versions/A/Kit\n"
                 "Path: /Users/al/Library/Mobile Documents/com~apple~CloudDocs/Heist/x.wav\n");
    // A plug-in on an outside drive counts as the user's, and so does the drive itself. A folder
    // in the cloud storage under Library does too, although Library is otherwise left alone.
    for (const char* name : {"Marzipan", "Raid 5", "Heist"})
        EXPECT_THAT(images.names(), Contains(Key(name)));
    // Gizmo lies in the home's plug-in folder, and the others are folders there or parts inside a
    // bundle.
    for (const char* name : {"Gizmo", "Components", "Kit", "Kit.framework", "Versions"})
        EXPECT_THAT(images.names(), Not(Contains(Key(name))));

    // A percent-encoded name is the name.
    LogPrivacy encoded = fresh();
    encoded.learn(LogPrivacy::Source::crashReport, "Quillmar-2026-03-14-090503.ips",
                  R"({"url" : "file:\/\/\/Volumes\/Quokka%27s%20Vault\/x"})");
    // Both spellings must give the same code, so that a reader can see that they mean one drive.
    EXPECT_EQ(encoded.scrub(LogPrivacy::Source::crashReport, "Quokka%27s%20Vault"),
              encoded.scrub(LogPrivacy::Source::crashReport, "Quokka's Vault"));
    // The path holds one drive and an x too short to learn. The drive accounts for both entries,
    // as its encoded and its plain spelling.
    EXPECT_THAT(encoded.names(), SizeIs(2));

    LogPrivacy privacy = fresh();
    // The name of a report can end in the computer's name, after the date and time. It may follow
    // a counter such as -1 or stand before a double extension, it may be too short to learn, as
    // Mac is, or it may be missing.
    for (const char* name :
         {"Quillmar_2026-03-14-090503_Brunhildes-MacBook-Pro.ips",
          "Quillmar_2026-03-14-090503_Brunhildes-MacBook-Pro.cpu_resource.diag", "Quillmar_2026-03-14-090503_Mac.hang",
          "Quillmar-2026-03-14-090503.ips", "Quillmar_2026-03-14-090412-1_Ravenscroft.crash"})
        privacy.learn(LogPrivacy::Source::crashReport, name, "");
    EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::ownLog, "Quillmar_2026-03-14-090503_Brunhildes-MacBook-Pro.ips")),
              "Quillmar_2026-03-14-090503_<FILE>.ips");
    // scrubName is given the file's name by itself and must keep the counter and the extension.
    EXPECT_EQ(
        kinds(privacy.scrubName(LogPrivacy::Source::crashReport, "Quillmar_2026-03-14-090412-1_Ravenscroft.crash")),
        "Quillmar_2026-03-14-090412-1_<FILE>.crash");
    // A computer's name is replaced before .local, and this holds for Mac too, although it is too
    // short to be learned. Standing alone in the program's own log, the same name is left as it
    // is.
    EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::ownLog,
                                  "on Ravenscroft.local, Mac.local and Brunhildes-MacBook-Pro.local · Ravenscroft")),
              "on <FILE>.local, <FILE>.local and <FILE>.local · Ravenscroft");
    // Five file names leave two entries: the first two share a computer, Mac is too short, and one
    // has no computer's name.
    EXPECT_THAT(privacy.names(), SizeIs(2));
}

TEST(LogPrivacy, ReplacesTheFoldersToQuillmarOnlyInPathsAndLearnsNothingInItOrInTheSystemsFolders) {
    // The bundle lies in folders called main and build, which are also everyday words of the log.
    // Their names may therefore be replaced in paths but not in the text around them.
    LogPrivacy apart = fresh({.home = Path("/home/jo"), .bundle = Path("/work/main/build/Quillmar.app")});
    apart.learn(LogPrivacy::Source::ownLog, "",
                "t  LAUNCH · Quillmar build 1 (1.0.0) · Debian 12 · x86_64 · /work/main/build/Quillmar.app\n"
                "t  PROXY · made with /work/main/build/Quillmar.app/Contents/Helpers/ffmpeg (x)\n"
                "t  MOVIE · /work/main/Heist/Cut 3.mov\n"
                "t  X · /private/var/folders/zq/T8xk2/T/x.wav · /opt/local/bin/ffmpeg · /etc/hosts\n");
    apart.learn(LogPrivacy::Source::crashReport, "Quillmar-2026-03-14-090503.ips",
                R"({"procPath" : "\/work\/main\/build\/Quillmar.app\/Contents\/MacOS\/Quillmar"})");
    // "build 1" and "main queue" stay, while the same words in a path get codes, with plain or
    // escaped slashes. The folder builds is another word than build and was never taught, so it
    // stays too.
    EXPECT_EQ(kinds(apart.scrub(LogPrivacy::Source::ownLog,
                                "Quillmar build 1 on the main queue · /work/main/Heist/Cut 3.mov · "
                                "\\/work\\/main\\/build\\/Quillmar.app\\/Contents\\/Helpers\\/ffmpeg · "
                                "/work/main/builds/x")),
              "Quillmar build 1 on the main queue · /work/<FOLDER>/<FOLDER>/<MOVIE>.mov · "
              "\\/work\\/<FOLDER>\\/<FOLDER>\\/Quillmar.app\\/Contents\\/Helpers\\/ffmpeg · "
              "/work/<FOLDER>/builds/x");
    // The four are main, build, Heist and Cut 3. The parts inside the bundle and the paths under
    // /private/var, /opt and /etc add none.
    EXPECT_THAT(apart.names(), SizeIs(4));

    // Here the folder's name is exactly the "build 1" that the launch line prints as its version,
    // so the two can only be told apart by where they stand.
    LogPrivacy inHome = fresh({.home = Path("/home/jo"), .bundle = Path("/home/jo/Downloads/build 1/Quillmar.app")});
    inHome.learn(LogPrivacy::Source::ownLog, "",
                 "t  LAUNCH · Quillmar build 1 (1.0.0) · x86_64 · /home/jo/Downloads/build 1/Quillmar.app\n"
                 "t  X · at /Users/USER/Downloads/build 1/Quillmar.app/Contents/MacOS/Quillmar\n");
    inHome.learn(LogPrivacy::Source::crashReport, "Quillmar-2026-03-14-090503.crash",
                 "Path: /home/jo/Downloads/build 1/Quillmar.app/Contents\n");
    // The version stays readable and the folder in the path does not. The home folder is also
    // rewritten, from /home/jo to /Users/USER.
    EXPECT_EQ(kinds(inHome.scrub(LogPrivacy::Source::ownLog,
                                 "Quillmar build 1 (1.0.0) · /home/jo/Downloads/build 1/Quillmar.app")),
              "Quillmar build 1 (1.0.0) · /Users/USER/Downloads/<FOLDER>/Quillmar.app");
    EXPECT_THAT(inHome.names(), SizeIs(1));
    // Where the user has also given the name to something of theirs, it is replaced wherever it stands.
    inHome.learnFile("build 1.wav");
    // The name was first met as a folder and now as a sound. It keeps the folder's kind, so the
    // same name doesn't get a second code.
    EXPECT_EQ(kinds(inHome.scrub(LogPrivacy::Source::ownLog, "Quillmar build 1 (1.0.0)")), "Quillmar <FOLDER> (1.0.0)");

    // Under /opt little is the user's, so Thing teaches nothing. The folder that holds the bundle
    // is the exception and gets its code in both paths.
    LogPrivacy inSystem = fresh({.bundle = Path("/opt/Ambrosine Ferncastle/Quillmar.app")});
    inSystem.learn(LogPrivacy::Source::ownLog, "",
                   "t  LAUNCH · Quillmar build 1 (1.0.0) · x86_64 · /opt/Ambrosine Ferncastle/Quillmar.app\n"
                   "t  X · /opt/Ambrosine Ferncastle/Thing/x.wav\n");
    EXPECT_EQ(kinds(inSystem.scrub(LogPrivacy::Source::ownLog,
                                   "/opt/Ambrosine Ferncastle/Quillmar.app · /opt/Ambrosine Ferncastle/Thing/x.wav")),
              "/opt/<FOLDER>/Quillmar.app · /opt/<FOLDER>/Thing/x.wav");
}

// The log's own words must stay readable even when a drive or session has the same name. In the
// first case "Transfer: 2" stays although it is spelled like the drive, and Transfer:Jobs 26 is
// replaced as a path. In the second, LAUNCH and launch stay, and only Launch, spelled as it was
// taught, becomes <SESSION>.
TEST(LogPrivacy, ReplacesANameThatMayBeAWordOfTheLogInItOnlyAsAPathOrAsItWasWritten) {
    const struct {
        // Taught as the program's own log. It is empty in the second case, so there the names come
        // from the trace alone.
        std::string log;
        std::string trace;
        Case own;
        /// In a crash report, and in Pro Tools' log or the video engine's.
        Case others;
    } cases[]{// A drive's name, wherever it was learned.
              {"t  MOVIE · /Volumes/Transfer/Heist/Cut 3.mov\n",
               "Closing session: Transfer:Jobs 26:x.ptx\n",
               {"SEND-BACK · no transfer to an editor · Transfer: 2 · /Volumes/Transfer/x · "
                "Closing session: Transfer:Jobs 26:x.ptx · \\/Volumes\\/Transfer\\/x",
                "SEND-BACK · no transfer to an editor · Transfer: 2 · /Volumes/<DRIVE>/x · "
                "Closing session: <DRIVE>:<FOLDER>:x.ptx · \\/Volumes\\/<DRIVE>\\/x"},
               {"Volume Transfer failed", "Volume <DRIVE> failed"}},
              // A word that only another program's log teaches.
              {"",
               "1.0: TODocCommand - \"Launch\"\nClosing session: Raid 1:Tabs:Launch.ptx\n",
               {"LAUNCH · sends seen since launch · PRO TOOLS session opened · Launch · its rate · /Volumes/Raid "
                "1/Tabs/x.wav",
                "LAUNCH · sends seen since launch · PRO TOOLS session opened · <SESSION> · its rate · "
                "/Volumes/<DRIVE>/<FOLDER>/x.wav"},
               {"launch failed on TABS", "<SESSION> failed on <FOLDER>"}}};
    for (const auto& [log, trace, own, others] : cases) {
        LogPrivacy privacy = fresh();
        privacy.learn(LogPrivacy::Source::ownLog, "", log);
        privacy.learn(LogPrivacy::Source::otherProgram, "", trace);
        // One instance is scrubbed for three sources in turn, so the difference comes from the
        // source given to scrub and not from what was learned. The other two sources replace the
        // name in any case, as "launch failed on TABS" shows.
        EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::ownLog, own.text)), own.scrubbed);
        EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::crashReport, others.text)), others.scrubbed);
        EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::otherProgram, others.text)), others.scrubbed);
    }
}

/// A text of the pack by who wrote it, as the pack hands it over.
struct Taught {
    LogPrivacy::Source source;
    std::string text;
};

// Gives the same file name for each source. It holds no computer's name, so only the text teaches
// anything.
void learn(LogPrivacy& privacy, const Taught& taught) {
    privacy.learn(taught.source, "Quillmar-2026-03-14-090503.crash", taught.text);
}

TEST(LogPrivacy, ANameHasOneStandInWhicheverTextTeachesItFirst) {
    using enum LogPrivacy::Source;
    const struct {
        // Used only in the messages of a failed check.
        std::string name;
        // Taught in every possible order: two texts make two orders and three make six.
        std::vector<Taught> texts;
        /// Where each spelling met must be replaced, by the kind's code.
        std::string probe;
        std::string scrubbed;
    } cases[]{// One spelling in a path of another program's, another as a tab.
              {"Zoë",
               {{otherProgram, "14:03:07.250000 opening /private/tmp/Zoë's Cut/x.wav\n"},
                {readsTrace, "0.1\t0\t1.0\tZoë_s Cut.wav\t2.5\n"}},
               "0.1\t0\t1.0\tZoë_s Cut.wav\t2.5 · Zoë's Cut",
               "0.1\t0\t1.0\t<FOLDER>.wav\t2.5 · <FOLDER>"},
              // A session's folder, met by one rule as the session and by another as a folder.
              {"Harrowby",
               {{ownLog, "t  PRO TOOLS session opened · Harrowby Mix · its rate and movie read again\n"},
                {ownLog, "t  SENDS · Acoustica's send folder · /Volumes/Raid/Harrowby Mix/Bounced\n"},
                {crashReport, "Path: /Volumes/Raid/HARROWBY MIX/x.wav\n"}},
               "Harrowby Mix · /Volumes/Raid/harrowby mix/x",
               "<FOLDER> · /Volumes/<DRIVE>/<FOLDER>/x"}};
    // The kind must not depend on the order either. A folder wins over a file in the first case
    // and over a session in the second, even when the folder is met last.
    for (const auto& [name, texts, probe, scrubbed] : cases) {
        std::vector<std::size_t> order(texts.size());
        // The order must start sorted. next_permutation then goes through all the orders and
        // reports found as false when it comes back to the first, which ends the loop.
        std::iota(order.begin(), order.end(), 0);
        std::optional<std::string> first;
        do {
            LogPrivacy privacy = fresh();
            for (const std::size_t text : order)
                learn(privacy, texts[text]);
            const std::string out = privacy.scrub(LogPrivacy::Source::ownLog, probe);
            // Compares only the kinds. The check after it compares the whole codes, because two
            // different folder codes would look alike here.
            EXPECT_EQ(kinds(out), scrubbed) << name << " first taught by text " << order.front();
            // In the first round there is no earlier text, so value_or compares the result with
            // itself. From then on each order is compared with the one before.
            EXPECT_EQ(out, first.value_or(out)) << name;
            first = out;
        } while (std::ranges::next_permutation(order).found);
    }
}

TEST(LogPrivacy, LearnsAPathOrAFileInQuoteMarksOfAnyKind) {
    using enum LogPrivacy::Source;
    // The last three marks have no closing partner, so after them only the middle dot shows where
    // the path ends.
    const std::pair<std::string, std::string> marks[]{{"„", "“"},   {"«", "»"}, {"‹", "›"}, {"「", "」"},
                                                      {"『", "』"}, {",", ""},  {";", ""},  {"|", ""}};
    // Five pairs with two names each and three single marks with the path alone make thirteen
    // texts for each source.
    for (const LogPrivacy::Source source : {ownLog, otherProgram, crashReport})
        for (const auto& [open, close] : marks)
            for (const std::string named : {"/Volumes/Raid/Harrowby Cut/x.wav", "Harrowby Take.mov"}) {
                // A plain file name after a comma or a bar has nothing to show where it begins, so
                // only a path is tried there.
                if (close.empty() && !named.starts_with('/'))
                    continue;
                // The x stands right against the mark, so the mark itself has to open the name,
                // with no space before it to help.
                const std::string text = "t  PROXY · cannot open x" + open + named + close + " · done\n";
                LogPrivacy privacy = fresh();
                privacy.learn(source, "Quillmar-2026-03-14-090503.crash", text);
                const std::string out = privacy.scrub(source, text);
                // Both names begin with this word, so finding it would mean that at least part of
                // one was left readable.
                EXPECT_FALSE(contains(out, "Harrowby")) << out;
                // The closing mark and what follows must remain, which shows that the name wasn't
                // taken to run on past its end.
                EXPECT_TRUE(contains(out, close + " · done")) << out;
            }
}

TEST(LogPrivacy, LearnsAProgramsSourceFileOnlyAsAPath) {
    // Its name is often a word of the report's own.
    const std::string report = "3 Quillmar 0x1 (/Users/al/src/Open.cpp:42)\nFailed to open the file.\n";
    LogPrivacy privacy = fresh({.home = Path("/Users/al"), .loginName = "al"});
    privacy.learn(LogPrivacy::Source::crashReport, "Quillmar-2026-03-14-090503.crash", report);
    // A learned name is otherwise replaced in a crash report in any case, which would turn "open
    // the file" into a code. The name of a source file is therefore replaced in its path alone,
    // and the line number after it stays.
    EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::crashReport, report)),
              "3 Quillmar 0x1 (/Users/USER/src/<FILE>.cpp:42)\nFailed to open the file.\n");
}

// Six hex digits give 16,777,216 codes, and 30,000 names make about 450 million pairs. Evenly
// spread codes would clash in about 27 of them, so the lengthening of a code is really put to use
// here.
TEST(LogPrivacy, NoTwoNamesOfAPackShareACode) {
    // Six digits are shared by some pairs among so many.
    constexpr int count = 30'000;
    LogPrivacy privacy = fresh();
    for (int take = 0; take < count; ++take)
        privacy.learnFile(fmt::format("Harrowby Take {}.wav", take));
    std::set<std::string> codes;
    std::size_t lengthened = 0;
    for (const auto& [name, code] : privacy.names()) {
        codes.insert(code);
        // Each name is a sound, so an ordinary code is as long as FILE-123456, eleven characters.
        // Anything longer was lengthened because of a clash.
        lengthened += code.size() > std::string_view("FILE-123456").size() ? 1 : 0;
    }
    // The set drops repeated codes, so it only reaches the full count if no two names share one.
    EXPECT_EQ(codes.size(), count);
    // Without a single clash the check above would prove nothing about how clashes are settled.
    // The fixed secret makes the number the same in every run.
    EXPECT_GT(lengthened, 0);
    // At most a few names may get longer codes, here fewer than 300, so that lengthening all of
    // them would not pass.
    EXPECT_LT(lengthened, count / 100);
    EXPECT_THAT(kinds(privacy.scrub(LogPrivacy::Source::ownLog, "Harrowby Take 7.wav")), "<FILE>.wav");
}

TEST(LogPrivacy, LearnsFromProToolsLogAndFromReadsTraces) {
    // Session paths with colons, in lines that end with a carriage return or with no line break at
    // all, must be learned as well as those with slashes. The extension helps to decide what a
    // quoted name is: a .mov gets a code and Settings.plist stays. "Decoder Pool full" stays too,
    // although the folder of that name in the path before it is replaced.
    const Case traces[]{
        {"1.0: TODocCommand - \"Big Heist.ptx\"\n", "1.0: TODocCommand - \"<SESSION>\"\n"},
        {"Closing session: Raid 1:Jobs 26:Big Heist.PTX\r\n", "Closing session: <DRIVE>:<FOLDER>:<SESSION>.PTX\r\n"},
        {"Closing session: Macintosh HD:Users:al:Jobs 26:x.ptx",
         "Closing session: Macintosh HD:Users:USER:<FOLDER>:x.ptx"},
        {"UME_RequestLinkFileSource path: /tank/Cut 3.mov\n",
         "UME_RequestLinkFileSource path: /<FOLDER>/<MOVIE>.mov\n"},
        {"Open\t/Volumes/Raid 1/Cut 3.mxf\tok\n", "Open\t/Volumes/<DRIVE>/<MOVIE>.mxf\tok\n"},
        // The video engine writes paths of every kind.
        {"Open /private/var/folders/zq/T8xk2lh3n1x7/T/Marchbanks Stem.mov\n",
         "Open /private/var/folders/zq/T8xk2lh3n1x7/T/<MOVIE>.mov\n"},
        {"Open /Network/Servers/nas/Projects/Cobblestone Reel/x.mov\n",
         "Open /Network/Servers/nas/Projects/<FOLDER>/x.mov\n"},
        {"Open /users/brunhilde/Movies/Heist/x.mov\n", "Open /users/USER/Movies/<FOLDER>/x.mov\n"},
        {"Open file \"Kumquat SSD:Jobs 26:Take 4.mov\"\n", "Open file \"<DRIVE>:<FOLDER>:<MOVIE>.mov\"\n"},
        {"Loaded \"Marchbanks Stem.mov\" at 01:00:00:00 from \"Settings.plist\"\n",
         "Loaded \"<MOVIE>.mov\" at 01:00:00:00 from \"Settings.plist\"\n"},
        {"Open /Engine/Decoder Pool/x.mov · Decoder Pool full\n",
         "Open /<FOLDER>/<FOLDER>/x.mov · Decoder Pool full\n"},
        {"Open /private/tmp/Heist Pulls/x.wav\n", "Open /private/tmp/<FOLDER>/x.wav\n"},
        {"UME_RequestLinkFileSource path: file:///Volumes/Transfer/Heist%20Pulls/x.mov\nno transfer\n",
         "UME_RequestLinkFileSource path: file:///Volumes/<DRIVE>/<FOLDER>/x.mov\nno transfer\n"}};
    for (const auto& [text, scrubbed] : traces) {
        LogPrivacy privacy = fresh();
        // Taught as another program's text and with an empty host, so the paths have to be
        // understood without a known home or login name.
        privacy.learn(LogPrivacy::Source::otherProgram, "", text);
        EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::ownLog, text)), scrubbed);
    }

    ReadTrace reads({"a header"}, 100);
    // The tab's title has its extension and a star after the name. Both must stay, and only the
    // name before them gets a code.
    reads.add({.tab = "Interview Zoë.wav*"});
    reads.event(1, "button down", {});
    LogPrivacy privacy = fresh();
    privacy.learn(LogPrivacy::Source::readsTrace, "", reads.text());
    // The expected text is the trace itself with that one name exchanged, so the header, the
    // numbers and the event's words must all come through unchanged.
    EXPECT_EQ(kinds(privacy.scrub(LogPrivacy::Source::ownLog, reads.text())),
              replaceAll(reads.text(), "Interview Zoë", "<FILE>"));
}

} // namespace
} // namespace qm
