/*
 * Packs folders into zip archives and unpacks archives into scratch folders, comparing the result
 * with what went in. Archives made by hand for the test try to write outside their target folder,
 * which has to be refused.
 */
#include "QMHost/portable/ZipArchiver.h"

#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "tests/support/Must.h"
#include "tests/support/Releases.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

struct ZipArchiverTest : ::testing::Test {
    ScratchFolder scratch;
    host::PosixFileSystem files;
    host::ZipArchiver archiver;
};

TEST_F(ZipArchiverTest, AFolderIsTheSingleTopEntryAndComesBackAsItWas) {
    const std::string large(300'000, 'x');
    scratch.write("Log 09.05/Reads/Szene ü.tsv", large);
    scratch.write("Log 09.05/Empty.txt", "");
    must(archiver.zip(scratch / "Log 09.05", scratch / "log.zip"));

    host::PosixProcessLauncher processes;
    // Another program lists the names, so that writer and reader can't agree on the same mistake.
    // The UTF-8 locale keeps the umlaut intact.
    const host::Command list{Path("unzip"), {"-Z1", (scratch / "log.zip").string()}, {}, {{"LC_ALL", "C.UTF-8"}}};
    EXPECT_THAT(
        nonEmptyLines(must(processes.run(list, 30)).output),
        UnorderedElementsAre("Log 09.05/", "Log 09.05/Empty.txt", "Log 09.05/Reads/", "Log 09.05/Reads/Szene ü.tsv"));

    must(archiver.unzip(scratch.read("log.zip"), scratch.makeFolder("out"), std::ssize(large)));
    EXPECT_EQ(scratch.read("out/Log 09.05/Reads/Szene ü.tsv"), large);
    // The limit covers the unpacked size: exactly 300,000 bytes pass above, and one less is too
    // few.
    EXPECT_FALSE(archiver.unzip(scratch.read("log.zip"), scratch.makeFolder("small"), std::ssize(large) - 1));

    EXPECT_FALSE(archiver.zip(scratch / "missing", scratch / "missing.zip"));
    // Every write to /dev/full fails as on a full disk.
    EXPECT_FALSE(archiver.zip(scratch / "Log 09.05", Path("/dev/full")));
}

TEST_F(ZipArchiverTest, KeepsProgramsAndLinksThatStayInside) {
    const std::string zip = zipOf({{"a/run", "#!", ZipEntry::Kind::program}, {"current", "a", ZipEntry::Kind::link}});
    must(archiver.unzip(zip, scratch.makeFolder("out"), 100));
    // The path leads through the link to the folder "a", so this checks the link and the program's
    // mode at once.
    EXPECT_TRUE(must(files.attributes(scratch / "out/current/run")).executable);
}

TEST_F(ZipArchiverTest, WritesNothingOutsideItsFolder) {
    const std::string outside = scratch.makeFolder("outside").string();
    const auto link = ZipEntry::Kind::link;
    // In the case of links that climb together, "here/../outside" looks harmless as text, but
    // "here" is the folder itself, so on disk the path leads to its neighbour. The half archive
    // lacks the end record from which a zip is read.
    const std::pair<const char*, std::string> cases[] = {
        {"a climbing path", zipOf({{"a/../../outside/x", "!"}})},
        {"an absolute path", zipOf({{outside + "/x", "!"}})},
        {"an absolute link", zipOf({{"door", outside, link}, {"door/x", "!"}})},
        {"a climbing link", zipOf({{"door", "../outside", link}})},
        {"links that climb together", zipOf({{"here", ".", link}, {"door", "here/../outside", link}})},
        {"half of an archive", zipOf({{"x", "!"}}).substr(0, 60)},
        {"no archive", "<html>"}};
    for (const auto& [name, zip] : cases) {
        // The contents stay far below 100 bytes, so it isn't the size limit that refuses them.
        EXPECT_FALSE(archiver.unzip(zip, scratch.makeFolder(name), 100)) << name;
        EXPECT_THAT(must(files.names(Path(outside))), IsEmpty()) << name;
    }
}

} // namespace
} // namespace qm::testing
