/*
 * Runs the Pro Tools bridge reader against real child processes in a scratch checkout, whose
 * module gives canned replies and can be told to misbehave once. The child's process id comes back
 * as the first movie's path, so an ordinary read shows which process answered, and /proc shows
 * whether it has ended. The reader keeps one process between reads and starts another when that
 * one is gone, which is why the tests compare ids from successive calls.
 */
#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "QMPlatform/protools/PTSLBridgeReader.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qm::testing {
namespace {

/// A checkout's module. It answers with its process id, and first carries out what a file tells it to, once.
constexpr const char* module = R"python(
import os, sys, time
def call(name, body=None):
    mischief = os.path.join(os.path.dirname(__file__), "mischief")
    if os.path.exists(mischief):
        code = open(mischief).read()
        os.remove(mischief)
        exec(code)
    return {
        "CId_GetTimelineSelection": {"in_time": "48000"},
        "CId_ExportSessionInfoAsText": {"session_info": "TRACK NAME:\tDialog\n" + "padding\n" * 50000},
        "CId_GetSessionName": {"session_name": "Réel"},
        "CId_GetSessionTimeCodeRate": {},
        "CId_GetFileLocation": {"file_locations": [{"path": str(os.getpid()), "info": {"is_online": True}}, {}]},
    }[name]
def shared():
    return sys.modules[__name__]
)python";

struct BridgeReaderTest : ::testing::Test {
    // The reader member is already built when this body writes the checkout, so the files need
    // only be there by the first read. The -B keeps Python from writing bytecode into the scratch
    // folder.
    BridgeReaderTest() {
        ::chmod(repo.write(".venv/bin/python", "#!/bin/sh\nexec python3 -B \"$@\"\n").c_str(), 0700);
        repo.write("watcher/ptsl_read.py", module);
    }

    /// The bridge's process id, or why there is none.
    std::string ask(PTSLBridgeReader& asked, std::string_view mischief = {}) {
        // The module removes this file before it runs the contents, so even code that ends the
        // process acts once and the next request gets the plain answer.
        if (!mischief.empty())
            repo.write("watcher/mischief", mischief);
        const auto movies = asked.readMovies();
        // Process id and error text share one string, so digits alone mean success.
        return movies ? movies->at(0).path : movies.error().description;
    }

    // The reader takes the launcher and the files, so it is declared after them and destroyed
    // before them.
    ScratchFolder repo;
    host::PosixFileSystem files;
    host::PosixProcessLauncher launcher;
    PTSLBridgeReader reader{launcher, files, repo.path(), patience};
};

TEST_F(BridgeReaderTest, ReadsASendAndKeepsItsProcessUntilShutdown) {
    const ProToolsSendRead send = reader.readSend().value();
    const std::string pid = ask(reader);
    // The module returns 400,000 bytes of padding after the track line (8 × 50,000), yet the
    // result equals that line's parse alone. The empty second location becomes an empty path that
    // is offline.
    EXPECT_EQ(send, (ProToolsSendRead{.session = "Réel",
                                      .inSample = 48000,
                                      .info = SessionInfoText::parse("TRACK NAME:\tDialog"),
                                      .movies = {{pid, true}, {"", false}}}));
    reader.shutdown();
    // A child that ended but wasn't waited for keeps its /proc entry, so this also shows that it
    // was reaped.
    EXPECT_TRUE(eventually([&] { return !files.exists(Path("/proc") / pid); }));
    EXPECT_TRUE(isAsciiDigits(ask(reader)));
}

TEST_F(BridgeReaderTest, ReportsFailuresAndRecovers) {
    const std::string pid = ask(reader);
    EXPECT_EQ(ask(reader, "raise Exception('no session')"), "no session");
    // An exception inside the module is only a failed reply: the same process goes on answering.
    EXPECT_EQ(ask(reader), pid);
    EXPECT_EQ(ask(reader, "os._exit(1)"), "The Pro Tools reader (Python) stopped; check .venv and watcher/ptsl_gen");
    EXPECT_TRUE(isAsciiDigits(ask(reader)));
    EXPECT_EQ(ask(reader, R"(print('{"ok": false}'); os._exit(1))"), "Pro Tools read failed");

    PTSLBridgeReader elsewhere(launcher, files, Path("/nowhere"), patience);
    EXPECT_EQ(ask(elsewhere), "No Python at /nowhere/.venv/bin/python (run setup_venv.sh in the repo)");
}

TEST_F(BridgeReaderTest, NeverTakesALateReplyForTheNextRequests) {
    // A shell starts quickly enough for a short time-out. It stops answering once it has taken the file away.
    repo.write(".venv/bin/python", R"sh(#!/bin/sh
        while read -r command; do
            [ -e "$4/mischief" ] && rm "$4/mischief" && exec sleep 600
            echo '{"ok": true, "movies": [{"path": "'$$'", "online": true}]}'
        done)sh");
    PTSLBridgeReader hasty(launcher, files, repo.path(), 0.5);
    std::string first;
    // The shell may miss the half second on a busy machine, so the first answer is asked for until
    // it comes.
    ASSERT_TRUE(eventually([&] { return isAsciiDigits(first = ask(hasty)); }));
    EXPECT_EQ(ask(hasty, "stall"), "Pro Tools read timed out");
    // The stalled shell became sleep through exec, which keeps the process id, so the id from the
    // first answer still names it.
    EXPECT_TRUE(eventually([&] { return !files.exists(Path("/proc") / first); }));
    EXPECT_TRUE(eventually([&] { return isAsciiDigits(ask(hasty)); }));
}

} // namespace
} // namespace qm::testing
