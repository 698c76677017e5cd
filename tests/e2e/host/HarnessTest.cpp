#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/OutputLines.h"
#include "tests/harness/QuillmarApp.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Waiting.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <csignal>

namespace qm::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr StageOptions withoutDisplay{.display = StageOptions::Display::none};

TEST(Harness, NothingOutlivesAStage) {
    std::string orphan;
    Path folder;
    {
        Stage stage(withoutDisplay);
        folder = stage.folder();
        OutputLines output;
        // Hard to get rid of: the shell and the sleeping child it starts ignore TERM, and `setsid`
        // takes the child out of the shell's session and process group. Its process number is
        // printed for the check below.
        stage.launch({Path("sh"), {"-c", "trap '' TERM; setsid sleep 1000 & echo $!"}}, output.handlers());
        orphan = must(output.next());
    }
    const host::PosixFileSystem files;
    // A dead process that hasn't been collected keeps its folder in /proc, but its `cwd` link no
    // longer leads anywhere.
    EXPECT_FALSE(files.exists(Path("/proc") / orphan / "cwd"));
    EXPECT_FALSE(files.exists(folder));
}

TEST(Harness, AStandInChecksItsCommandsAndEndsWithItsInput) {
    Stage stage(withoutDisplay);
    Peer notes = stage.start("notes");
    EXPECT_THAT(notes.tell("help"), HasSubstr("\nplace X Y WIDTH HEIGHT "));
    // One line for each way to go wrong: an unknown command, too few values, a word for a number,
    // a surplus value, an unknown choice and an open quote.
    const std::pair<const char*, const char*> refusals[] = {
        {"dance", "no command"},     {"place 1 2 3", "usage: place"}, {"place 1 2 3 four", "usage: place"},
        {"count 1", "usage: count"}, {"show perhaps", "usage: show"}, {"add \"open", "quote"}};
    for (const auto& [line, why] : refusals) {
        const Result<std::string> reply = notes.ask(line);
        EXPECT_THAT(reply ? "ok" : reply.error().description, HasSubstr(why)) << line;
    }

    OutputLines output;
    const auto piped =
        stage.launch({.program = Stage::programs() / "standin-notes", .takesInput = true}, output.handlers());
    // Quoting makes "a b" a single item, and the empty quotes count as one as well, so there are
    // three.
    must(piped->write("add \"a b\" \"\" c\ncount\n"));
    piped->closeInput();
    EXPECT_EQ(piped->wait(patience), host::ExitStatus{});
    EXPECT_THAT((std::vector{output.next(), output.next(), output.next()}), ElementsAre("ok ready", "ok", "ok 3"));
}

TEST(Harness, AStandInThatIsGoneSaysHowItEnded) {
    Stage stage(withoutDisplay);
    Peer quit = stage.start("notes");
    Peer killed = stage.start("notes");
    quit.quit();
    killed.kill();
    const auto why = [](Peer& peer) {
        const Result<std::string> reply = peer.ask("count");
        return reply ? "ok" : reply.error().description;
    };
    EXPECT_EQ(why(quit), "it has ended with status 0");
    EXPECT_EQ(why(killed), "it was ended by signal 9 (SIGKILL)");

    // One that another process ends names that process on its error output.
    OutputLines output;
    OutputLines errors;
    host::ProcessHandlers handlers = output.handlers();
    // Error output gets a collector of its own, so Qt's remarks can't mix with the replies.
    handlers.onErrorOutput = errors.handlers().onOutput;
    const auto notes = stage.launch({.program = Stage::programs() / "standin-notes", .takesInput = true}, handlers);
    EXPECT_EQ(output.next(), "ok ready");
    // After `-c`, the word "sh" becomes `$0` and the process number `$1`. The `read` keeps the
    // sender alive after the signal, so that its name can still be looked up.
    const auto sender =
        stage.launch({.program = Path("sh"),
                      .arguments = {"-c", "kill -TERM \"$1\"; read -r nothing", "sh", fmt::format("{}", notes->id())},
                      .takesInput = true});
    std::optional<std::string> said;
    // Past Qt's own remarks.
    while ((said = errors.next()) && !said->starts_with("ended by")) {
    }
    EXPECT_EQ(said, fmt::format("ended by SIGTERM from process {} (sh)", sender->id()));
    EXPECT_EQ(notes->wait(patience), (host::ExitStatus{.code = SIGTERM, .signalled = true}));
    sender->closeInput();
}

TEST(Harness, TheLogMarkHoldsAcrossRepeatsAndRollingOver) {
    Stage stage(withoutDisplay);
    const ScratchFolder writer;
    QuillmarApp app(stage);
    const Path log = QuillmarApp::logFile(stage.home());
    writer.write(log, "ON\nOFF\nON\n");
    // Three lines are behind the mark. Afterwards they lie in the previous log, followed by one
    // new "ON" that looks just like the last of them, so a search by text would go astray.
    app.markLog();
    writer.write(log.parent() / "Quillmar.previous.log", "ON\nOFF\nON\nON\n");
    writer.write(log, "QUIT\nLAUN");
    // The result joins both files, and the unfinished "LAUN" is left out because its line hasn't
    // ended.
    EXPECT_THAT(app.logLines(), ElementsAre("ON", "QUIT"));
}

} // namespace
} // namespace qm::testing
