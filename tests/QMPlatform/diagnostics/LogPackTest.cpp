#include "QMPlatform/diagnostics/LogPack.h"

#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/ZipArchiver.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <map>

namespace qm::testing {
namespace {

using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

constexpr double day = 86'400;
const std::string proToolsLines = "ProTools/Pro_Tools_2025_03_01 (video track lines).txt";

struct FailingArchiver : host::Archiver {
    Result<> zip(const Path&, const Path&) override { return fail("no room"); }
    Result<> unzip(std::string_view, const Path&, std::int64_t) override { return {}; }
};

struct LogPackTest : ::testing::Test {
    ScratchFolder scratch;
    FaultyFiles files;
    host::ZipArchiver archiver;
    host::ManualScheduler clock;
    const Path temporary = scratch.makeFolder("working");
    LogPack::Order order{.logs = scratch / "logs",
                         .avid = scratch / "avid",
                         .crashes = scratch / "crashes",
                         .proTools = scratch / "avid",
                         .to = scratch / "out/deep",
                         .now = clock.now()};

    void put(std::string_view path, std::string_view text, double age = 0) {
        must(files.setModified(scratch.write(path, text), order.now - age));
    }

    Result<LogPack::Made, LogPack::Failure> make() { return LogPack::make(order, {files, archiver, clock, temporary}); }

    /// Every file of the zip by its path within it, as unzipping gives them.
    std::map<std::string, std::string> unpacked(const LogPack::Made& made) {
        const ScratchFolder unpacked;
        must(archiver.unzip(must(files.read(made.zip)), unpacked.path(), 1 << 30));
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(unpacked.path().string()))
            if (entry.is_regular_file())
                all[withoutPrefix(entry.path().string(), unpacked.path().string() + "/")] =
                    must(files.read(Path(entry.path().string())));
        return all;
    }

    std::string packed(const LogPack::Made& made, std::string_view path) {
        const ScratchFolder unpacked;
        must(archiver.unzip(must(files.read(made.zip)), unpacked.path(), 1 << 30));
        return must(files.read(unpacked / made.zip.stem() / path));
    }
};

TEST_F(LogPackTest, TakesWhatIsOursAndRecentByteForByte) {
    put("logs/Quillmar.log", "MOVIE · /Users/al/Heist.mov \xff", 90 * day);
    put("logs/Quillmar.previous.log", "older");
    put("logs/Reads/edge.tsv", "x", 7 * day);
    put("logs/Reads/future.tsv", "x", -day);
    put("logs/Reads/old.tsv", "x", 7 * day + 1);
    for (const char* name : {"Quillmar_1.ips", "quillmar_2.ips", "Quillmar_3.IPS", "Quillmar_4.txt", "Quillmar_5.hang"})
        put("crashes/" + std::string(name), "x");
    put("crashes/Quillmar_6.crash", "x", 8 * day);
    files.unreadable[scratch / "crashes/Quillmar_5.hang"] = posix::notPermitted;
    put("avid/Pro_Tools_Video_1.LOG", "first\nsecond\n", 2 * day);
    put("avid/Pro_Tools_2025_03_01.txt", "noise\n1: Timecode Rate: 25 Frame\n", 2 * day);
    put("avid/Pro_Tools_2025_02_28.txt", "1: Timecode Rate: 24 Frame\n");
    order.avidTail = 9;
    order.note = " It froze.\n\n";

    const auto made = make().value();
    EXPECT_EQ(made.zip, order.to / "Quillmar log 2025-03-01 12.00.zip");
    EXPECT_THAT(made.files,
                ElementsAre("Avid/Pro_Tools_Video_1.LOG", "Crashes/Quillmar_1.ips", "Note.txt", proToolsLines,
                            "Quillmar.log", "Quillmar.previous.log", "Reads/edge.tsv", "Reads/future.tsv"));
    EXPECT_EQ(packed(made, "Quillmar.log"), scratch.read("logs/Quillmar.log"));
    EXPECT_EQ(packed(made, "Avid/Pro_Tools_Video_1.LOG"), "t\nsecond\n");
    EXPECT_EQ(packed(made, proToolsLines), "1: Timecode Rate: 25 Frame\n");
    EXPECT_EQ(packed(made, "Note.txt"), "It froze.\n");
    EXPECT_THAT(must(files.names(temporary)), IsEmpty());

    order.now = order.now + 1;
    order.note = " \n";
    EXPECT_THAT(make()->files,
                ElementsAre("Crashes/Quillmar_1.ips", "Quillmar.log", "Quillmar.previous.log", "Reads/future.tsv"));
}

TEST_F(LogPackTest, ANameLearnedFromAnyFileIsReplacedInAllButTheNote) {
    const std::string names = "Heist Zoë Raid5 Interview\n";
    put("logs/Quillmar.log", "\xff " + names);
    put("logs/Quillmar.previous.log", "t  PRO TOOLS session opened · Heist · its rate and movie read again\n");
    put("logs/Reads/a.tsv", "0.1\t0\t1.0\tInterview.wav\t2.5\n" + names);
    put("crashes/Quillmar.ips", names);
    put("avid/Pro_Tools_2025_03_01.txt", "TODocCommand - \"Heist Zoë\"\n");
    const std::string videoLog = "/Volumes/Raid5/Secret Folder/x.mov\nOpen /Volumes/Raid5/x.mov\n";
    put("avid/Pro_Tools_Video_1.LOG", videoLog);
    order.avidTail = std::ssize(videoLog) - 12;
    order.note = names;
    order.privacy = LogPrivacy("secret");

    const auto made = make().value();
    ASSERT_EQ(made.files.size(), 8);
    for (const std::string& file : made.files)
        for (const char* name : {"Heist", "Zoë", "Raid5", "Interview", "Secret"})
            EXPECT_EQ(contains(packed(made, file), name), file == "Note.txt" && contains(names, name))
                << file << " " << name;
    const std::string crash = packed(made, "Crashes/Quillmar.ips");
    EXPECT_THAT(crash, MatchesRegex("SESSION-.{6} DRIVE-.{6} FILE-.{6}\n"));
    EXPECT_EQ(packed(made, "Quillmar.log"), "\uFFFD " + crash);
    EXPECT_THAT(packed(made, "Names.txt"), HasSubstr(split(crash, " ").front() + " · 9 characters"));
    EXPECT_EQ(packed(made, "Note.txt"), names);
}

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
    put("crashes/Quillmar_2026-03-14-090503_" + computer + ".ips", report);
    put("crashes/Quillmar_2026-03-14-090501_" + computer + ".crash",
        "Path:   /Users/brunhilde/Applications/Quillmar.app/Contents/MacOS/Quillmar\n"
        "0x1 - 0x2 Gazpacho <12ab> /Volumes/Kumquat SSD/Plug-Ins/Gazpacho.vst3/Gazpacho\n");
    put("logs/Quillmar.log", "2026-03-14 09:05:01.250  LAUNCH · Quillmar 1.0 on " + computer + "\n");
    order.privacy = LogPrivacy("secret", {.home = Path("/srv/brunhilde"), .loginName = "brunhilde"});

    const auto made = make().value();
    const auto zipped = unpacked(made);
    ASSERT_EQ(zipped.size(), made.files.size());
    for (const auto& [path, text] : zipped)
        for (const char* name : {"brunhilde", "Kumquat", "Gazpacho", "/srv", "srv\\/"}) {
            EXPECT_FALSE(containsIgnoringCase(path, name)) << path;
            EXPECT_FALSE(containsIgnoringCase(text, name)) << path << " holds " << name;
        }
    EXPECT_THAT(made.files, Contains(MatchesRegex("Crashes/Quillmar_2026-03-14-090503_FILE-[0-9a-f]{6}\\.ips")));
    const std::string ips = packed(made, made.files.at(1));
    EXPECT_THAT(ips,
                HasSubstr(R"("procPath" : "\/Users\/USER\/Applications\/Quillmar.app\/Contents\/MacOS\/Quillmar")"));
    EXPECT_THAT(ips, HasSubstr(R"("userPath" : "\/Users\/USER\/Library\/Caches")"));
    EXPECT_THAT(ips, ContainsRegex(R"("path" : "\\/Volumes\\/DRIVE-[0-9a-f]{6}\\/)"));
}

TEST_F(LogPackTest, AFailureLeavesNothingBehindAndSparesAnEarlierZip) {
    order.note = "A note alone is no pack.";
    put("avid/Pro_Tools_2025_03_01.txt", "nothing about video\n");
    EXPECT_TRUE(std::holds_alternative<LogPack::NothingToPack>(make().error()));

    put("logs/Quillmar.log", "x");
    const Path earlier = make().value().zip;
    const std::string bytes = scratch.read(earlier);
    FailingArchiver failing;
    EXPECT_EQ(LogPack::description(LogPack::make(order, {files, failing, clock, temporary}).error()),
              "The zip couldn't be made: no room");
    files.unwritable[order.to] = posix::noSpace;
    EXPECT_EQ(std::get<Error>(make().error()).posix, posix::noSpace);
    files.unreadable[order.logs] = posix::notPermitted;
    EXPECT_EQ(std::get<Error>(make().error()).posix, posix::notPermitted);

    EXPECT_EQ(scratch.read(earlier), bytes);
    EXPECT_THAT(must(files.names(temporary)), IsEmpty());
}

TEST_F(LogPackTest, VideoLinesAreTheLastMarkedOnesOfALogOfManyBlocks) {
    std::string log;
    std::string wanted;
    for (int number = 0; number < 6000; ++number) {
        const std::string line = fmt::format("{} Timecode Rate: 25, Playlist Segment: {:-<100}\n", number, "");
        log += line + (number == 3000 ? std::string(600'000, 'x') : "noise") + "\n";
        wanted += number > 1000 ? line : "";
    }
    const Path file = scratch.write("log.txt", log + "Closing session: unended");
    EXPECT_TRUE(LogPack::videoLines(file, 5000, files) == wanted + "Closing session: unended\n");
    EXPECT_EQ(LogPack::videoLines(scratch / "missing.txt", 5000, files), std::nullopt);
}

} // namespace
} // namespace qm::testing
