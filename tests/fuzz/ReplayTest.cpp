/*
 * Runs each fuzz target over the files in its own inputs folder and reports by path each one that
 * makes it throw, with folder paths relative to the working directory, which must hold `tests`.
 */
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/Must.h"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

TEST(FuzzTargets, SurviveTheirSeedsAndEveryInputThatOnceBrokeThem) {
    const host::PosixFileSystem files;
    for (const FuzzTarget& target : fuzzTargets()) {
        const Path folder = Path("tests/fuzz/inputs") / target.name;
        for (const std::string& name : must(files.names(folder))) {
            const Path input = folder / name;
            EXPECT_NO_THROW(target.run(must(files.read(input)))) << input.string();
        }
    }
}

} // namespace
} // namespace qm::testing
