/*
 * Checks the event log across runs, rotations and threads, on real files in a scratch folder with
 * a hand-wound clock. Each launch opens the same file as a new run would and learns from its tail
 * how the run before ended. A line that would pass the cap first moves the current file over the
 * previous one, so at most two files remain.
 */
#include "QMPlatform/model/EventLog.h"

#include "QMCore/support/Text.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMPlatform/diagnostics/LogPack.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

#include <thread>

namespace qm {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

class EventLogTest : public ::testing::Test {
protected:
    EventLog launch(std::int64_t cap = EventLog::standardCap) { return {scratch / "Logs/Q", cap, files, clock}; }
    std::string current() const { return scratch.read("Logs/Q/Quillmar.log"); }
    std::string previous() const { return scratch.read("Logs/Q/Quillmar.previous.log"); }
    // Holds only while the clock has not been advanced.
    static std::string line(const std::string& text) { return "2025-03-01 12:00:00.000  " + text + "\n"; }

    testing::ScratchFolder scratch;
    host::PosixFileSystem files;
    host::ManualScheduler clock;
};

TEST_F(EventLogTest, EachRunAppendsAndLearnsHowTheLastOneEnded) {
    EventLog first = launch();
    EXPECT_EQ(first.lastRunQuit(), std::nullopt);
    first("LAUNCH · one");
    EXPECT_EQ(launch().lastRunQuit(), false);
    first("QUIT");

    EventLog second = launch();
    // 7384.25 seconds are 2 hours, 3 minutes and 4.25 seconds, which turns 12:00 into
    // 14:03:04.250.
    clock.advance(7384.25);
    second("LAUNCH · two");
    // Still tells of the run before, although this run has since written a launch without a quit.
    EXPECT_EQ(second.lastRunQuit(), true);
    EXPECT_EQ(current(), line("LAUNCH · one") + line("QUIT") + "2025-03-01 14:03:04.250  LAUNCH · two\n");
}

TEST(LogPack, OnlyAQuitAfterTheLastLaunchCounts) {
    // A blank tail gives no answer. QUIT counts only as the whole event, not inside a SEND line,
    // and a launch that moved the application and opened it from there counts as a quit.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"\n \t\n", {}},
        {"t  LAUNCH · a\nt  QUIT\nt  PROXY · cancelled\n", true},
        {"t  QUIT\nt  LAUNCH · a\n \n", false},
        {"t  QUIT\nt  LAUNCH · a\nt  SEND · QUIT\n", false},
        {"t  QUIT\nt  OFF", true},
        {"t  OFF", false},
        {"t  LAUNCH · a\nt  LAUNCH · moved to /Applications/Q.app; opening it from there\n", true},
        {"t  LAUNCH · moved to /Applications/Q.app; opening it from there\nt  LAUNCH · b\n", false},
    };
    for (const auto& [tail, quit] : cases)
        EXPECT_EQ(LogPack::lastRunQuit(tail), quit) << tail;
}

TEST_F(EventLogTest, RotatesBeforeTheLineThatWouldPassTheCap) {
    // Each short line takes 27 bytes, so two fill the cap of 54 exactly without rotating, and the
    // third rotates.
    EventLog log = launch(2 * std::ssize(line("a")));
    log("a");
    log("b");
    EXPECT_EQ(previous(), "");
    log("c");
    EXPECT_EQ(previous(), line("a") + line("b"));

    const std::string overlong(100, 'd');
    // Longer than the cap by itself, the line is still written whole, into a fresh file.
    log(overlong);
    EXPECT_EQ(previous(), line("c"));
    EXPECT_EQ(current(), line(overlong));
    EXPECT_THAT(files.names(log.dir()).value(), ElementsAre("Quillmar.log", "Quillmar.previous.log"));

    EXPECT_EQ(launch(100).lastRunQuit(), false);
    EXPECT_EQ(previous(), line(overlong)) << "a file over the cap is rotated at launch";
    EXPECT_EQ(current(), "");
}

TEST_F(EventLogTest, ALogThatCannotOpenItsFileTriesAgainAtTheCap) {
    const Path inTheWay = scratch.write("Logs", "a file");
    // The cap holds one line. The lost one still counts towards it, so the next would pass the
    // cap, and that rotation opens the file again.
    EventLog log = launch(std::ssize(line("lost")));
    log("lost");
    files.remove(inTheWay);
    scratch.makeFolder("Logs/Q");
    log("kept");
    EXPECT_EQ(current(), line("kept"));
}

TEST_F(EventLogTest, ThreadsLoseNoLinesAcrossARotation) {
    // 2000 lines against a cap of 1500 give a single rotation; a second would drop the first 1500
    // lines.
    EventLog log = launch(1500 * std::ssize(line("x")));
    {
        // The threads join at the end of this block, so the files are complete when read.
        std::vector<std::jthread> writers;
        for (int writer = 0; writer < 4; ++writer)
            writers.emplace_back([&] {
                for (int count = 0; count < 500; ++count)
                    log("x");
            });
    }
    const auto lines = nonEmptyLines(previous() + current());
    EXPECT_EQ(lines.size(), 2000U);
    EXPECT_THAT(lines, Each(trimSpacesAndNewlines(line("x"))));
}

} // namespace
} // namespace qm
