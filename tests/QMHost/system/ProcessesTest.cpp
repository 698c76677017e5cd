/*
 * Starts real shell commands and checks what they receive, what comes back from them, how they end
 * and which files they hold open. Short scripts make the child report on itself or wait in a known
 * state, so that the test can look at it from outside.
 */
#include "QMCore/support/Posix.h"
#include "tests/support/Must.h"
#include "tests/support/RealHost.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace qm::testing {
namespace {

host::Command script(std::string text) {
    return {Path("sh"), {"-c", std::move(text)}};
}

class Processes : public ::testing::Test, public RealHost {
protected:
    ScratchFolder scratch;
};

TEST_F(Processes, GetTheirArgumentsFolderAndEnvironmentAsGiven) {
    host::Command command = script(R"(printf '%s|%s|%s|%s' "$0" "$PWD" "$ADDED" "$HOME"; exit 3)");
    // With sh -c, the first argument after the script becomes $0. It must arrive as one text, with
    // nothing in it expanded.
    command.arguments.emplace_back("a; $(b) *");
    command.workingFolder = scratch.path();
    // A variable without a value is removed, so the last field of the output is empty.
    command.environment = {{"ADDED", "yes"}, {"HOME", std::nullopt}};
    const host::ProcessOutput result = must(processes.run(command, patience));
    EXPECT_EQ(result.output, "a; $(b) *|" + scratch.path().string() + "|yes|");
    EXPECT_EQ(result.status, (host::ExitStatus{3, false}));
    EXPECT_EQ(processes.launch({scratch / "missing"}, {}).error().posix, posix::noSuchFile);
}

TEST_F(Processes, AllOutputComesBeforeTheEndEvenWhenAGrandchildKeepsThePipe) {
    // The loop in the background inherits the pipes and keeps them open, so waiting for their end
    // alone would never finish, while stopping at the shell's exit could lose part of the million
    // bytes.
    const auto result =
        must(processes.run(script("(while echo >&2; do sleep 0.1; done) & head -c 1000000 /dev/zero"), patience));
    EXPECT_EQ(result.output.size(), 1'000'000U);
}

TEST_F(Processes, CanBeEndedAndTimedOut) {
    EXPECT_EQ(processes.run({Path("sleep"), {"600"}}, 0.05).error().posix, posix::timedOut);

    const auto child = must(processes.launch({.program = Path("cat"), .takesInput = true}, {}));
    EXPECT_TRUE(child->write("line\n"));
    child->terminate();
    EXPECT_EQ(child->wait(patience), (host::ExitStatus{SIGTERM, true}));
    EXPECT_EQ(child->write("line\n").error().posix, posix::brokenPipe);
}

TEST_F(Processes, ShowTheirOpenFilesWithOffsets) {
    const Path file = scratch.write("audio1.tmp", "12345\n67890\n");
    // The first read takes "12345" and its line break, which leaves the offset at 6. The second
    // waits on standard input and so keeps the shell alive until the input is closed.
    host::Command command = script("exec 3<audio1.tmp; read first <&3; read never");
    command.workingFolder = scratch.path();
    command.takesInput = true;
    const auto child = must(processes.launch(command, {}));
    EXPECT_TRUE(eventually([&] {
        return std::ranges::any_of(system.openFiles(child->id()),
                                   [&](const auto& open) { return open.path == file && open.offset == 6; });
    }));
    EXPECT_GT(system.footprint(child->id()), 0U);

    child->closeInput();
    ASSERT_TRUE(child->wait(patience));
    EXPECT_TRUE(system.openFiles(child->id()).empty());
    EXPECT_FALSE(system.footprint(child->id()));
}

} // namespace
} // namespace qm::testing
