/*
 * Small files with chosen names, ages and places go into scratch folders, and the tests check
 * which of them the store finds, copies or deletes, and how the folder, access and movie-info
 * checks answer. Time is the scheduler's: ages count back from its now(), and held work stays
 * unfinished until it is released. plan() follows the active folder, so a test that needs a proxy
 * elsewhere writes it before it calls setFolders().
 */
#include "QMPlatform/proxies/MovieAccessCheck.h"
#include "QMPlatform/proxies/MovieInfoProbe.h"
#include "QMPlatform/proxies/ProxyFolderCheck.h"
#include "tests/QMPlatform/proxies/ProxyFixture.h"

#include <unistd.h>

namespace qm::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Status = ProxyManager::Status;

constexpr double hour = 3600;
constexpr double day = 24 * hour;

class ProxyStore : public ProxyFixture {
protected:
    Status status() const { return store.status(movie, 720, "01:00:00:00"); }

    /// A file of 4 bytes, named like a proxy.
    Path put(const Path& folder, const std::string& movieName, const std::string& ending, double age) {
        // With "a" and ".partial.mov" this gives a-0123456789abcdef-720p.partial.mov. The 4 bytes
        // are what the byte totals below add up.
        const Path file = scratch.write(folder / (movieName + "-0123456789abcdef-720p" + ending), "1234");
        EXPECT_TRUE(files.setModified(file, scheduler.now() - age));
        return file;
    }

    Result<> adopt(const Path& proxy) {
        // Starts as a failure, so a callback that never comes can't pass for success.
        Result<> outcome = fail("no answer");
        store.adopt(proxy, plan(), [&](const Result<>& answer) { outcome = answer; });
        scheduler.runUntilIdle();
        return outcome;
    }

    void askInfo() {
        // Answers are appended, not overwritten, so a second answer to one question would show.
        store.movieInfo(movie, [this](const std::optional<MovieInfo>& info) { answers.push_back(info); });
    }

    std::vector<std::optional<MovieInfo>> answers;
};

TEST_F(ProxyStore, FindsAProxyInTheActiveFolderFirstUnderEitherName) {
    const Path look = scratch / "Old";
    // The active folder comes first in allFolders() and is listed once though it's also among the
    // others; the cache comes last though it was given first.
    store.setFolders(beside, {cache, look, beside}, true);
    EXPECT_THAT(store.allFolders(), ElementsAre(beside, look, cache));
    EXPECT_EQ(store.status(std::nullopt, 720, ""), Status(ProxyManager::NoMovie{}));
    // A relative path is answered like a file that's gone.
    for (const Path& absent : {scratch / "gone.mov", Path("CMakeLists.txt")})
        EXPECT_EQ(store.status(absent, 720, ""), Status(ProxyManager::MovieMissing{absent}));

    // A half-written partial leaves the proxy unmade.
    scratch.write(plan().partial, "half");
    EXPECT_EQ(status(), Status(ProxyManager::NotMade{plan()}));
    // Written from the last folder searched to the first, and none is removed, so each new proxy
    // must win over those before it. The second carries the legacy name. Only the third lies where
    // the plan puts it, so only for that one does misplaced() give nothing.
    for (const Path& proxy : {cache / plan().output.name(), look / plan().legacyOutput.name(), plan().output}) {
        scratch.write(proxy, "proxy");
        EXPECT_EQ(status(), Status(ProxyManager::Ready{proxy}));
        EXPECT_EQ(store.misplaced(proxy, movie, 720, "01:00:00:00").has_value(), proxy != plan().output);
    }

    store.setFolders(std::nullopt, {}, true);
    EXPECT_TRUE(store.folderIsHome() && !store.folderIsShared());
}

TEST_F(ProxyStore, TidyingSparesWhatIsInUseAndWhatIsNotOurs) {
    store.setFolders(beside, {}, true);
    const Path leftHere = put(cache, "a", ".partial.mov", 1);
    const Path unused = put(cache, "b", ".mov", 31 * day);
    const Path kept = put(cache, "c", ".mov", 31 * day);
    const Path used = put(cache, "d", ".mov", 31 * day);
    const Path foreign = put(cache, "e", ".wav", 99 * day);
    const Path anotherMacs = put(beside, "f", ".partial.mov", 23 * hour);
    const Path leftThere = put(beside, "g", ".partial.mov", 25 * hour);
    const Path oldThere = put(beside, "h", ".mov", 99 * day);
    store.markUsed(used);

    // In the cache a partial 1 s old goes, as does a proxy left for 31 days; the listed one, the
    // marked one and the .wav stay. In the folder beside the movie a partial must be over a day
    // old: 25 h goes, 23 h stays.
    const auto removed = store.tidy({kept}, false);
    EXPECT_THAT(removed.files, ElementsAre(leftHere.name(), unused.name(), leftThere.name()));
    EXPECT_EQ(removed.bytes, 12);
    // With true the finished proxy of 99 days in the second folder goes as well; the call above
    // left it there.
    EXPECT_THAT(store.tidy({kept}, true).files, ElementsAre(oldThere.name()));

    put(beside, "i", ".mov", 0);
    // Being marked as used doesn't save d from clear(), so d and i go, 2 × 4 bytes. The listed
    // proxy, the foreign ending and the partial of 23 h stay.
    EXPECT_EQ(store.clear({kept}), 8);
    EXPECT_THAT(namesIn(cache), ElementsAre(kept.name(), foreign.name()));
    EXPECT_THAT(namesIn(beside), ElementsAre(anotherMacs.name()));

    // A chosen folder is shared alike: another Mac's partial stays there while a day-old one goes.
    const Path chosen = scratch / "Work/Quillmar Proxies";
    store.setFolders(chosen, {}, true);
    const Path anotherMacsThere = put(chosen, "j", ".partial.mov", 23 * hour);
    const Path leftInChosen = put(chosen, "k", ".partial.mov", 25 * hour);
    EXPECT_THAT(store.tidy({kept}, true).files, ElementsAre(leftInChosen.name()));
    // Even an empty list of proxies to keep leaves the partial that is under a day old.
    store.clear({});
    EXPECT_THAT(namesIn(chosen), ElementsAre(anotherMacsThere.name()));
}

TEST_F(ProxyStore, CopiesAProxyIntoTheActiveFolderOneAtATime) {
    // Written before setFolders(), while plan().output still points outside the folder that
    // becomes active.
    const Path proxy = scratch.write(plan().output, "proxy");
    store.setFolders(beside, {}, true);
    // Keeps the copy from finishing, so the checks up to the release below meet a busy store.
    scheduler.hold("", true);
    bool copied = false;
    // The store must be free again before it answers, so that a callback can start the next copy.
    store.adopt(proxy, plan(), [&](const Result<>& answer) { copied = answer && !store.isBusy(); });
    // Two days is past the age at which tidy() takes partials, yet this one belongs to the running
    // copy and is spared.
    EXPECT_TRUE(files.setModified(scratch.write(ownPartial(), "left over"), scheduler.now() - 2 * day));
    EXPECT_THAT(store.tidy({}, false).files, IsEmpty());
    EXPECT_EQ(adopt(proxy).error(), Error{"busy"});
    // During a copy make() never calls back, not even once the copy is done.
    store.make(plan(), 0, 720, "", [](const auto&) { FAIL(); });

    scheduler.hold("", false);
    scheduler.runUntilIdle();
    EXPECT_TRUE(copied);
    EXPECT_THAT(namesIn(beside), ElementsAre(plan().output.name()));
    EXPECT_EQ(scratch.read(plan().output), "proxy");
}

TEST_F(ProxyStore, ACopyThatFailsSaysWhyAndLeavesNothing) {
    const Path proxy = scratch.write(plan().output, "proxy");
    // The parent is missing too, as with a drive that isn't mounted. Creating it would leave a
    // plain folder where the drive belongs.
    store.setFolders(scratch / "Unmounted/Quillmar Proxies", {}, true);
    EXPECT_EQ(adopt(proxy).error().posix, posix::noSuchFile);
    EXPECT_FALSE(files.exists(scratch / "Unmounted"));

    store.setFolders(beside, {}, true);
    // The proxy's 5 bytes must fit on top of the reserve: 4 spare bytes are refused, 5 get as far
    // as the write, which then fails for its own reason.
    files.free = ProxyCache::reserve + 4;
    EXPECT_EQ(adopt(proxy).error(), (Error{"not enough room there", posix::noSpace}));
    files.free = ProxyCache::reserve + 5;
    files.unwritable[plan().output] = posix::readOnlyVolume;
    EXPECT_EQ(adopt(proxy).error().posix, posix::readOnlyVolume);
    EXPECT_THAT(namesIn(beside), IsEmpty());
}

TEST_F(ProxyStore, TheWriteTestGivesTheErrorNumber) {
    const auto prepare = [&](const Path& folder) { return ProxyFolderCheck::prepare(files, folder, 7); };
    EXPECT_EQ(prepare(beside), std::nullopt);
    // A link to the movie waits under the very name the test file gets, made with the 7 passed
    // above. Writing through it would empty the movie; the link must be gone afterwards too.
    EXPECT_EQ(symlink(movie.c_str(), (beside / ".quillmar-write-test-7").c_str()), 0);
    EXPECT_EQ(prepare(beside), std::nullopt);
    EXPECT_THAT(files.names(beside).value(), IsEmpty());
    EXPECT_NE(scratch.read(movie), "");

    EXPECT_EQ(prepare(scratch / "Unmounted/Proxies"), posix::noSuchFile);
    EXPECT_EQ(prepare(movie / "Proxies"), posix::notAFolder);
    files.unwritable[beside / ".quillmar-write-test-7"] = posix::readOnlyVolume;
    EXPECT_EQ(prepare(beside), posix::readOnlyVolume);
}

TEST_F(ProxyStore, OnlyAPrivacyRefusalHasAPlace) {
    const host::Places places = scratch.places();
    const MovieAccessCheck check(files, places);
    // onHost() maps the path into the scratch folder. The check takes the plain /Volumes path as
    // well, as openErrno() below shows.
    const Path onDrive = scratch.write(places.onHost("/Volumes/Media/a.mov"), "movie");
    const Path onDesktop = scratch.write(places.home / "Desktop/a.mov", "movie");
    EXPECT_EQ(check.refusedPlace(onDrive), std::nullopt);
    EXPECT_EQ(check.openErrno(Path("/Volumes/Media/a.mov")), std::nullopt);
    EXPECT_EQ(check.volumeIsLocal(Path("/Volumes")), std::nullopt);

    // On the drive the refusal sits on the folder, on the desktop on the file itself, and either
    // is enough. The movie fails with 13, not notPermitted, and gets no place.
    files.unreadable = {{onDrive.parent(), posix::notPermitted}, {onDesktop, posix::notPermitted}, {movie, 13}};
    EXPECT_EQ(check.refusedPlace(onDrive), MovieAccess::Place::removableVolume);
    EXPECT_EQ(check.refusedPlace(onDesktop), MovieAccess::Place::desktop);
    EXPECT_EQ(check.refusedPlace(movie), std::nullopt);
    EXPECT_EQ(check.listErrno(onDrive.parent()), posix::notPermitted);
}

TEST(MovieInfoProbe, ReadsATimecodeSampleOnlyWhenItIsWhole) {
    using namespace std::string_literals;
    // The second field chooses a sample of 4 bytes or of 8; one that is too short gives nothing,
    // nor does a frame rate of 0. The last field brings the semicolon at 30 frames a second but
    // not at 24. The s suffix matters: without it the strings would end at their first zero byte.
    const std::pair<host::TimecodeTrack, std::optional<std::string>> cases[]{
        {{"\0\x01\x5f\x90"s, false, 25, false}, "01:00:00:00"},
        {{"\0\0\0\0\0\x01\x5f\x90"s, true, 25, false}, "01:00:00:00"},
        {{"\0\x01\xa5\x74"s, false, 30, true}, "01:00:00;00"},
        {{"\0\0\0\x19"s, false, 24, true}, "00:00:01:01"},
        {{"\0\x01\x5f\x90"s, false, 0, false}, std::nullopt},
        {{"\0\x01\x5f"s, false, 25, false}, std::nullopt},
        {{"\0\x01\x5f\x90"s, true, 25, false}, std::nullopt},
        {{"\x80\0\0\0\0\0\0\0"s, true, 25, false}, std::nullopt}};
    for (const auto& [track, text] : cases)
        EXPECT_EQ(MovieInfoProbe::timecode(track), text);
}

TEST_F(ProxyStore, FactsComeFromMacOSOrAfterTenSecondsFromFFmpeg) {
    // The script prints the duration to stderr and exits with 1; the duration counts all the same.
    installFFmpeg("echo '  Duration: 00:00:07.00, start' >&2; exit 1");
    askInfo();
    scheduler.advance(60);
    EXPECT_THAT(answers, ElementsAre(MovieInfo{60, std::nullopt, Size{1920, 1080}}));
    EXPECT_THAT(launcher.children, IsEmpty());

    answers.clear();
    scheduler.hold("", true);
    askInfo();
    // While work is held, macOS gives no answer. FFmpeg starts only at 9.9 + 0.1 = 10 s.
    scheduler.advance(9.9);
    EXPECT_THAT(launcher.children, IsEmpty());
    scheduler.advance(0.1);
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
    // Lets macOS's late answer through. The question already has its answer, 7 s from FFmpeg, and
    // must not get a second.
    scheduler.hold("", false);
    scheduler.advance(60);
    EXPECT_THAT(answers, ElementsAre(MovieInfo{7}));
}

TEST_F(ProxyStore, AnFFmpegProbeThatHangsIsEnded) {
    // exec puts sleep in the shell's place, so ending the child ends the sleep itself and leaves
    // no grandchild.
    installFFmpeg("exec sleep 600");
    // macOS knows nothing about the movie now, which leaves FFmpeg. The empty answer comes only
    // when the child is ended, at 19.9 + 0.1 = 20 s.
    movies.known.clear();
    askInfo();
    scheduler.advance(19.9);
    EXPECT_THAT(answers, IsEmpty());
    scheduler.advance(0.1);
    EXPECT_TRUE(launcher.children.at(0)->wait(patience));
    scheduler.runUntilIdle();
    EXPECT_THAT(answers, ElementsAre(std::nullopt));
}

} // namespace
} // namespace qm::testing
