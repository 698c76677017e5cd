/*
 * Fills a scratch folder step by step to pin down which candidate AppDelegate::devRepo picks, and
 * that it picks none while the script is nowhere.
 */
#include "QMHost/portable/PosixFileSystem.h"
#include "Quillmar/shell/AppDelegate.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

TEST(DevRepo, IsTheFirstCandidateThatHoldsTheReaderScript) {
    const ScratchFolder folder;
    const host::PosixFileSystem files;
    const host::Bundle bundle{.info = {{"QMDevRepoPath", (folder / "named").string()}}};
    const host::Places places{.currentFolder = folder / "current", .checkout = folder / "variable"};

    EXPECT_EQ(AppDelegate::devRepo(bundle, places, files), std::nullopt);
    // The scripts pile up, so each folder must win over those before it: "named" is taken while
    // all three hold one.
    for (const std::string name : {"current", "variable", "named"}) {
        folder.write(name + "/watcher/ptsl_read.py", "");
        EXPECT_EQ(AppDelegate::devRepo(bundle, places, files), folder / name);
    }
}

} // namespace
} // namespace qm::testing
