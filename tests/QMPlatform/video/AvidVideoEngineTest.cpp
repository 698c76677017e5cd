/*
 * Lines in the form of the video engine's log are written to scratch files, and the tests check
 * what is drawn from them: the newest log, the video card, and the counts and times of locates,
 * dropped gotos and Fast Scrub. AvidVideoCardReader and AvidVideoEngineLog follow a growing file
 * by whole lines, so two tests append part of a line first and complete it later.
 */
#include "QMPlatform/video/AvidVideoEngine.h"

#include "QMPlatform/video/AvidVideoEngineLog.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using namespace ProToolsVideo;
using Locate = AvidVideoEngineLog::Locate;
using ::testing::ElementsAre;

// Ends right before the family, so that each case can add its own family, model and line end.
const std::string hardware = "10:00:00.000000 GetHardwareDescription_DoIt, family:";
const std::string output = "10:00:00.000000 Open I/O Selected the ";

class VideoEngine : public ::testing::Test {
protected:
    AvidVideoEngineLog open() { return must(AvidVideoEngineLog::open(path, files)); }

    ScratchFolder folder;
    host::PosixFileSystem files;
    // Already there before open(), so its dropped goto must not be counted.
    Path path = folder.write("log", "09:00:00.000000 Dropping goto\n");
};

TEST_F(VideoEngine, FindsItsNewestLog) {
    EXPECT_EQ(AvidVideoEngine::newestLog(folder / "missing", files), std::nullopt);
    double date = 1e9;
    // Each file is a second newer than the one before. The last three are the newest, but their
    // names don't fit: one is Advanced, one ends in lower case, one lacks Video. Of the two left,
    // a is the newer.
    for (const char* name : {"Pro_Tools_Video_b.LOG", "Pro_Tools_Video_a.LOG", "Pro_Tools_Video_Advanced.LOG",
                             "Pro_Tools_Video_c.log", "Pro_Tools_d.LOG"})
        must(files.setModified(folder.write(name, ""), {++date}));
    EXPECT_EQ(AvidVideoEngine::newestLog(folder.path(), files), folder / "Pro_Tools_Video_a.LOG");
}

TEST_F(VideoEngine, TakesTheCardFromTheLastLineThatNamesOne) {
    // Family and model are joined, with the spaces around them trimmed. A hardware line with both
    // empty means no card, even after a line that named one. An output line without a name is
    // ignored, so the card before it stands.
    const std::vector<std::pair<std::string, std::optional<VideoCard>>> cases = {
        {"nothing\n", std::nullopt},
        {hardware + " Alpha , model: Beta\r\n", NamedCard{"Alpha Beta"}},
        {hardware + "Alpha", NamedCard{"Alpha"}},
        {hardware + "Alpha\n" + hardware + " , model: \n", NoCard{}},
        {hardware + ", model:\n" + output + "Io 4K , ID# 7\n", NamedCard{"Io 4K"}},
        {output + "Io, ID# 7\n" + hardware + ", model:\n", NoCard{}},
        {hardware + "Alpha\n" + output + ", ID# 7\n", NamedCard{"Alpha"}},
        {output + ", ID# 7\n", std::nullopt}};
    for (const auto& [log, card] : cases)
        EXPECT_EQ(AvidVideoEngine::card(log), card) << log;
}

TEST_F(VideoEngine, FollowsTheCardByWholeLines) {
    AvidVideoCardReader reader(files);
    // Without its line end "Al" must not pass for the card's name.
    folder.append(path, hardware + "Al");
    EXPECT_EQ(reader.read(path), VideoCard(UnknownCard{}));
    folder.append(path, "pha\n");
    EXPECT_EQ(reader.read(path), VideoCard(NamedCard{"Alpha"}));
    EXPECT_EQ(reader.read(std::nullopt), VideoCard(UnknownCard{}));
    must(files.remove(path));
    // The card read from this path is kept, even after a look without a path and after the file's
    // removal.
    EXPECT_EQ(reader.read(path), VideoCard(NamedCard{"Alpha"}));
    EXPECT_EQ(reader.read(folder.write("next", hardware + "\n")), VideoCard(NoCard{}));
}

TEST_F(VideoEngine, TailsLocatesAndFastScrub) {
    AvidVideoEngineLog log = open();
    // A goto waits for its Done: the one at 3 s replaces the one at 2 s, and the Done at 60.5 s
    // completes it. The Done at 1 s has no goto. "Pos: 3", with its space, and the line with a
    // misshapen time after it are skipped.
    folder.append(path, "00:00:01.000000 SLnk_GoTo_DoIt Done\n"
                        "00:00:02.000000 VideoSlavePlayer::GotoFrame Pos:1\n"
                        "00:00:03.000000 VideoSlavePlayer::GotoFrame Pos:-5, more\n"
                        "00:00:04.000000 VideoSlavePlayer::GotoFrame Pos: 3\n"
                        "0:00:04.0000000 VideoSlavePlayer::GotoFrame Pos:4\n"
                        "00:00:05.000000 Dropping goto\n"
                        "00:01:00.500000 SLnk_GoTo_DoIt Done\n"
                        "12:00:00.250000 CheckEnableFastScrub EnableFastScrub\n"
                        "1:00:00.000000 CheckEnableFastScrub EnableFastScrub\n"
                        "13:00:00.000000 CheckEnableFastScrub Disable");
    log.pump();
    EXPECT_THAT(log.takeLocates(), ElementsAre(Locate{.frame = -5, .taken = 3, .started = 60.5}));
    EXPECT_EQ(log.dropped().count, 1);
    // The second enabling is counted, but its hour of one digit gives no time, so last stays at 12
    // × 3600 + 0.25.
    EXPECT_EQ(log.on().count, 2);
    EXPECT_EQ(log.on().last, 43'200.25);
    // The disabling isn't a whole line yet. Once completed below, it gives 13 × 3600 = 46,800.
    EXPECT_EQ(log.off().count, 0);

    folder.append(path, "FastScrub\n");
    log.pump();
    EXPECT_EQ(log.off().last, 46'800);
}

TEST_F(VideoEngine, TakesInAnyAmountWithinBounds) {
    AvidVideoEngineLog log = open();
    // One line of 1.2 million characters that mentions a dropped goto. It must not be counted, nor
    // keep the lines after it from being read in the same pump().
    std::string lines = "Dropping goto" + std::string(1'200'000, 'x') + "\n";
    for (int frame = 1; frame <= 2000; ++frame)
        lines +=
            fmt::format("{0} VideoSlavePlayer::GotoFrame Pos:{1}\n{0} SLnk_GoTo_DoIt Done\n", "00:00:01.000000", frame);
    folder.append(path, lines);
    log.pump();
    const auto locates = log.takeLocates();
    // Of the 2000 locates 512 are kept, and the newest is among them, at the end.
    ASSERT_EQ(locates.size(), 512U);
    EXPECT_EQ(locates.back().frame, 2000);
    EXPECT_EQ(log.dropped().count, 0);
}

TEST_F(VideoEngine, OrdersTimesAcrossMidnight) {
    // Times are seconds of the day, so 1 comes 2 s after 86,399, across midnight. Equal times
    // aren't later than each other.
    EXPECT_TRUE(AvidVideoEngineLog::later(1, 86'399));
    EXPECT_FALSE(AvidVideoEngineLog::later(86'399, 1));
    EXPECT_FALSE(AvidVideoEngineLog::later(5, 5));
}

} // namespace
} // namespace qm::testing
