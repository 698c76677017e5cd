#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/OutputLines.h"
#include "tests/harness/QuillmarApp.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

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
        stage.launch({Path("sh"), {"-c", "trap '' TERM; setsid sleep 1000 & echo $!"}}, output.handlers());
        orphan = must(output.next());
    }
    const host::PosixFileSystem files;
    EXPECT_FALSE(files.exists(Path("/proc") / orphan / "cwd"));
    EXPECT_FALSE(files.exists(folder));
}

TEST(Harness, AStandInChecksItsCommandsAndEndsWithItsInput) {
    Stage stage(withoutDisplay);
    Peer notes = stage.start("notes");
    EXPECT_THAT(notes.tell("help"), HasSubstr("\nplace X Y WIDTH HEIGHT "));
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
    must(piped->write("add \"a b\" \"\" c\ncount\n"));
    piped->closeInput();
    EXPECT_EQ(piped->wait(patience), host::ExitStatus{});
    EXPECT_THAT((std::vector{output.next(), output.next(), output.next()}), ElementsAre("ok ready", "ok", "ok 3"));
}

TEST(Harness, TheLogMarkHoldsAcrossRepeatsAndRollingOver) {
    Stage stage(withoutDisplay);
    const ScratchFolder writer;
    QuillmarApp app(stage);
    const Path log = QuillmarApp::logFile(stage.home());
    writer.write(log, "ON\nOFF\nON\n");
    app.markLog();
    writer.write(log.parent() / "Quillmar.previous.log", "ON\nOFF\nON\nON\n");
    writer.write(log, "QUIT\nLAUN");
    EXPECT_THAT(app.logLines(), ElementsAre("ON", "QUIT"));
}

} // namespace
} // namespace qm::testing
