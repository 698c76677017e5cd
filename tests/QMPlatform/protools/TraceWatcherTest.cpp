/*
 * Checks the watcher that follows the newest trace log in a folder: a look reads what was added
 * since the last one and returns running counts and the session's name. The tests rewrite the log
 * between looks, so order matters.
 */
#include "QMPlatform/protools/ProToolsTraceWatcher.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

std::string opened(const std::string& name) {
    return "1,Performing TCommand: TODocCommand - \"" + name + "\"\n";
}

struct TraceWatcherTest : ::testing::Test {
    ScratchFolder scratch;
    FaultyFiles files;
    ProToolsTraceWatcher watcher{files, scratch / "Avid"};
    const std::string log = "Avid/Pro_Tools_2025_01.txt";
};

TEST_F(TraceWatcherTest, ReadsEachWholeLineOnce) {
    // One line is longer than a piece, and many straddle two.
    std::string text = std::string(600'000, 'x') + opened("Long");
    for (int count = 0; count < 20'000; ++count)
        text += opened("Many");
    // The unfinished last line isn't counted until a later look finds its end.
    scratch.write(log, text + "1,Closing sess");
    EXPECT_EQ(watcher.look().opens(), 20'001);
    EXPECT_EQ(watcher.look().session(), "Many");

    // What was consumed is never looked at again.
    scratch.write(log, std::string(text.size(), '\n') + "1,Closing session:\n");
    const ProToolsTraceReader reader = watcher.look();
    EXPECT_EQ(reader.session(), std::nullopt);
    // The 20,001 openings plus the completed closing line. Rereading the consumed part, now all
    // newlines, would add hundreds of thousands.
    EXPECT_EQ(reader.lines(), 20'002);
}

TEST_F(TraceWatcherTest, StartsOverWithANewerOrShorterLog) {
    EXPECT_EQ(watcher.look().lines(), 0);
    scratch.write(log, opened("One") + opened("One"));
    scratch.write("Avid/Pro_Tools_2026.log", opened("Other"));
    scratch.write("Avid/Pro_Tools_Video.txt", opened("Other"));
    EXPECT_EQ(watcher.look().opens(), 2);

    files.unreadable[scratch / log] = posix::notPermitted;
    scratch.write(log, opened("Cut"));
    // While the log can't be read, the earlier result stands. Once readable, it is shorter than
    // what was consumed and is read afresh.
    EXPECT_EQ(watcher.look().opens(), 2);
    files.unreadable.clear();
    EXPECT_EQ(watcher.look().opens(), 1);

    // This log is longer than the one before, so its name, not a shrunken size, causes the
    // restart.
    scratch.write("Avid/Pro_Tools_2025_02.txt", opened("Newer") + "\n");
    EXPECT_EQ(watcher.look().session(), "Newer");
    EXPECT_EQ(watcher.look().opens(), 1);

    must(files.removeTree(scratch / "Avid"));
    EXPECT_TRUE(watcher.look() == ProToolsTraceReader());
}

} // namespace
} // namespace qm::testing
