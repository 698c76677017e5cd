/*
 * Runs the real file system, folder watches and a preferences store kept in a property list
 * against a scratch folder on disk. The first fixture mixes in the real host's services and gives
 * each test a folder of its own. The second builds on it and opens stores over one file, so that
 * opening another store stands for a restart. Reports from watches are waited for rather than
 * expected at once, and the test of delayed writing uses a scheduler that it moves by hand.
 */
#include "QMCore/support/Posix.h"
#include "QMHost/PropertyList.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/PlistDefaults.h"
#include "tests/support/Must.h"
#include "tests/support/RealHost.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Waiting.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace qm::testing {
namespace {

using host::FolderChange;

class Files : public ::testing::Test, public RealHost {
protected:
    ScratchFolder scratch;
};

TEST_F(Files, MoveAcrossVolumesReplacesOnlyWhenItWorks) {
    // On Linux /dev/shm is a file system in memory. With the scratch folder on another one, a
    // plain rename between the two fails, so the move has to copy, replace and then delete.
    const Path elsewhere = must(files.makeUniqueFolder(Path("/dev/shm"), "qm-"));
    const Path old = scratch.write("log.zip", "old");
    EXPECT_EQ(files.move(elsewhere / "missing", old).error().posix, posix::noSuchFile);
    EXPECT_EQ(scratch.read(old), "old");

    EXPECT_TRUE(files.move(scratch.write(elsewhere / "new", "new"), old));
    EXPECT_EQ(scratch.read(old), "new");
    // One name left means that no half-copied helper file stays beside the target, and the empty
    // folder on the other side means that the source is gone.
    EXPECT_EQ(must(files.names(scratch.path())).size(), 1U);
    EXPECT_TRUE(must(files.names(elsewhere)).empty());
    files.removeTree(elsewhere);
}

TEST_F(Files, ReadsNeitherBlockNorTrustACount) {
    const Path file = scratch.write("file", "0123456789");
    EXPECT_EQ(must(files.readTail(file, 4)), "6789");
    // Only two bytes follow offset 8. Adding SIZE_MAX to the offset would overflow, and a buffer
    // of that size could not be had, so the count must be cut to what is there.
    EXPECT_EQ(must(must(files.openForReading(file))->read(8, SIZE_MAX)), "89");
    EXPECT_EQ(files.read(scratch.path()).error().posix, posix::isAFolder);
    // Opening a pipe without a writer normally blocks until one comes, which would hang the test.
    // An error and an empty result are both accepted.
    ASSERT_EQ(mkfifo((scratch / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(files.read(scratch / "pipe").value_or(""), "");
    EXPECT_FALSE(files.makeFolders(file / "below"));
}

TEST_F(Files, AWatchReportsEntriesAndTheFolderButNotWrites) {
    const Path folder = scratch.makeFolder("watched");
    const Path file = scratch.write("watched/old", "");
    const Path marker = scratch.makeFolder("marker");
    // The scheduler owns its main queue, so this pointer's deleter does nothing.
    const std::shared_ptr<host::TaskQueue> main(&scheduler.main(), [](host::TaskQueue*) {});
    std::vector<FolderChange> changes;
    bool marked = false;
    // Two watches share one folder. Cancelling the first must silence it without ending the
    // second, which the later checks rely on.
    Subscription twin = must(folders.watch(folder, main, [](FolderChange) { ADD_FAILURE(); }));
    const Subscription watch = must(folders.watch(folder, main, [&](FolderChange each) { changes.push_back(each); }));
    const Subscription later = must(folders.watch(marker, main, [&](FolderChange) { marked = true; }));
    twin.cancel();

    scratch.append(file, "more");
    scratch.write("marker/now", "");
    // Silence can't be waited for, so a later change in another folder marks the moment: once it
    // is reported, a report of the append would have come too.
    ASSERT_TRUE(eventually([&] { return marked; }));
    EXPECT_TRUE(changes.empty());

    scratch.write("watched/new", "");
    EXPECT_TRUE(eventually([&] { return changes == std::vector{FolderChange::entries}; }));
    files.removeTree(folder);
    // Removing the tree first deletes its entries, which may be reported as well, so only the last
    // change is compared.
    EXPECT_TRUE(eventually([&] { return changes.back() == FolderChange::gone; }));
    EXPECT_EQ(folders.watch(folder, main, [](FolderChange) {}).error().posix, posix::noSuchFile);
}

TEST_F(Files, MachineWidePathsLieUnderTheHostRoot) {
    const host::Places places = scratch.places();
    EXPECT_EQ(places.onHost("/Volumes/Work/a.mov"), scratch / "root/Volumes/Work/a.mov");
    // The name merely starts with the letters of /Volumes. A folder has to match as a whole
    // component, not as a prefix of the text.
    EXPECT_EQ(places.onHost("/VolumesX"), Path("/VolumesX"));
    EXPECT_EQ(places.canonical(scratch / "root/Applications/Q.app"), Path("/Applications/Q.app"));
    EXPECT_EQ(host::Places().canonical(Path("/Applications")), Path("/Applications"));
}

class Defaults : public Files {
protected:
    host::PlistDefaults open() { return {file, files, folders, scheduler}; }

    const Path file = scratch / "Preferences/app.plist";
};

TEST_F(Defaults, SurviveARestartAndKeepOutsideEdits) {
    host::PlistDefaults defaults = open();
    int told = 0;
    const Subscription observer = defaults.onChange([&] { ++told; });
    must(files.writeAtomically(file, "<plist><dict><key>Style</key><string>tinted</string>"
                                     "<key>List</key><array><true/></array></dict></plist>"));
    EXPECT_TRUE(eventually([&] { return told > 0; }));
    EXPECT_EQ(defaults.string("Style"), "tinted");

    // The explicit length keeps the zero byte, which would otherwise end the string. The bracket
    // is markup in XML, and 0xFF never occurs in UTF-8, so the bytes survive only if they are
    // encoded.
    const std::string bytes("a\0<\xff", 4);
    defaults.set("record", PropertyData{bytes});
    defaults.set("count", std::int64_t{-3});
    defaults.set("shown", true);
    defaults.remove("Style");

    // Opened without waiting and while the first store still lives, so what was set must already
    // be in the file.
    const host::PlistDefaults reopened = open();
    EXPECT_EQ(reopened.data("record"), bytes);
    EXPECT_EQ(reopened.string("count"), "-3");
    EXPECT_TRUE(reopened.flag("shown"));
    EXPECT_FALSE(reopened.value("Style"));
    // Only the outside edit ever wrote this key, so saving has to keep entries that the store
    // itself never set.
    EXPECT_TRUE(reopened.value("List"));
    struct stat facts {};
    stat(file.c_str(), &facts);
    EXPECT_EQ(facts.st_mode & 0777, 0600U);
}

TEST_F(Defaults, AnOutsideEditInPlaceIsReadWhateverTheGrainOfTheFilesTimes) {
    const host::PlistDefaults defaults = open();
    const auto holding = [](const char* style) {
        return fmt::format("<plist><dict><key>Style</key><string>{}</string></dict></plist>", style);
    };
    must(files.makeFolders(file.parent()));
    must(files.writeAtomically(file, holding("tinted")));
    // This read makes the store take in the first text, so that it has something outdated to
    // answer with later.
    EXPECT_EQ(defaults.string("Style"), "tinted");
    // As many bytes written over the same file within one tick of a coarse kernel's clock, which keeps its times.
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    scratch.write("Preferences/app.plist", holding("plain!"));
    // Both styles have six letters, so with the times put back neither size nor modification time
    // gives the edit away. A store that compared just these would still say "tinted".
    const std::array times{before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times.data(), 0), 0);
    EXPECT_EQ(defaults.string("Style"), "plain!");
}

TEST_F(Defaults, AnUnreadableFileIsSetAside) {
    // One text breaks off inside XML, the other has the binary format's signature and then junk.
    // In the second round the first name for set-aside files is taken, hence the "-2" below.
    for (const char* damage : {"<plist><dict><key>", "bplist00junk"}) {
        scratch.write(file, damage);
        host::PlistDefaults defaults = open();
        EXPECT_FALSE(defaults.flag("shown"));
        defaults.set("shown", true);
        EXPECT_TRUE(open().flag("shown"));
    }
    EXPECT_EQ(scratch.read(file.string() + ".unreadable"), "<plist><dict><key>");
    EXPECT_EQ(scratch.read(file.string() + ".unreadable-2"), "bplist00junk");
}

TEST_F(Defaults, AChangeThatCantBeWrittenHoldsAndIsWrittenLater) {
    // A plain file stands where the preferences folder belongs, so no file can be written below it
    // until it is removed.
    const Path obstacle = scratch.write(file.parent(), "");
    host::ManualScheduler time;
    host::PlistDefaults defaults(file, files, folders, time);
    defaults.set("shown", true);
    time.advance(10);
    EXPECT_TRUE(defaults.flag("shown"));

    files.remove(obstacle);
    time.advance(10);
    EXPECT_TRUE(open().flag("shown"));
    // Nothing pending means that the retries end once a write has worked.
    EXPECT_EQ(time.pendingCount(), 0U);
}

TEST_F(Defaults, AProcessKilledWhileSavingLeavesAWholeFile) {
    constexpr std::size_t size = 200'000;
    for (int round = 0; round < 10; ++round) {
        files.remove(file);
        const pid_t saver = fork();
        if (saver == 0) {
            host::PlistDefaults defaults = open();
            // The child must never get back into the test framework, so it saves without end until
            // it is killed.
            for (int turn = 0;; ++turn)
                defaults.set("record", std::string(size, turn % 2 == 0 ? 'a' : 'b'));
        }
        EXPECT_TRUE(eventually([&] { return files.exists(file); }));
        // From 0 to 18 milliseconds over the ten rounds, so that the kill hits different moments
        // of a save.
        letTimePass(round * 0.002);
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        const std::string record = open().string("record").value_or("");
        // A record that mixes the letters, is too short or is missing would come from a file that
        // was only partly written.
        EXPECT_TRUE(record == std::string(size, 'a') || record == std::string(size, 'b'));
    }
}

} // namespace
} // namespace qm::testing
