/*
 * A watcher over one scratch Connect folder is driven by hand: write() changes files,
 * folders.fire() reports a change, and after() moves the clock and hands back the events that came
 * meanwhile. Files and clock agree because write() dates each file by the scheduler. Polls are
 * counted as folder listings, which shows how often the watcher looks when nothing is reported to
 * it.
 */
#include "QMPlatform/rx/RXConnectWatcher.h"

#include "QMCore/support/Posix.h"
#include "QMHost/manual/ManualScheduler.h"
#include "standins/common/Clip.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/ManualFolderWatcher.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

using Events = std::vector<ConnectEvent>;
using standin::Clip;

class ConnectWatcher : public ::testing::Test {
protected:
    // Both scheduler services are the same manual one, so the watcher's work waits until a test
    // moves time.
    std::shared_ptr<RXConnectWatcher> make(RXConnectPlace place) {
        return std::make_shared<RXConnectWatcher>(RXConnectWatcher::Services{scheduler, scheduler, files, folders},
                                                  std::move(place));
    }
    void start(bool custom = false) {
        watcher = make({.folder = folder, .custom = custom});
        // Set before the start, or a refusal met by the first look would be missed.
        watcher->onRefused = [this](bool refused) { refusals.push_back(refused); };
        restart();
    }
    void restart() {
        watcher->start([this](const ConnectEvent& event) { events.push_back(event); });
        // Lets the first look at the folder finish. What it finds is the baseline; files written
        // later are news.
        scheduler.runUntilIdle();
    }
    void write(const std::string& ending, const std::string& bytes) {
        const Path file = scratch.write(folder / ("Mix [rx-connect] " + ending), bytes);
        must(files.setModified(file, scheduler.now()));
    }
    Events after(double seconds) {
        scheduler.advance(seconds);
        // Takes the events out, so the next call returns only newer ones.
        return std::exchange(events, {});
    }
    int listingsIn(double seconds) {
        files.listings = 0;
        scheduler.advance(seconds);
        return files.listings;
    }

    ScratchFolder scratch;
    Path folder = scratch.makeFolder("RX 10 Audio Editor Session Data/Connect");
    host::ManualScheduler scheduler;
    FaultyFiles files;
    ManualFolderWatcher folders;
    std::shared_ptr<RXConnectWatcher> watcher;
    Events events;
    std::vector<bool> refusals;
};

TEST_F(ConnectWatcher, PollsOnlyWhileItHoldsTransferFilesAndSoSeesARewriteInPlace) {
    start();
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // This stamp doesn't fit into 32 bits, so it must come through at full width.
    const Clip clip{.frames = 1000, .channels = 2, .stamp = 1LL << 33};
    write("1 captured.wav", clip.waveFile());
    write("1 ready.wav", clip.waveFile(Clip::Container::rf64));
    folders.fire(folder);
    EXPECT_EQ(after(2), Events{SendStarted{}});
    // One tab per clip is all there is to wait for, and tab 1 is ready, so the send is reported
    // without time passing.
    watcher->expectTabs(ExpectedTabs{.perClip = 1});
    EXPECT_EQ(after(0), Events{ConnectSend::of(
                            {{.tab = 1, .frames = 1000, .sampleRate = 48000, .stamp = 1ULL << 33, .channels = 2}})});
    // One look a second while transfer files are there.
    EXPECT_EQ(listingsIn(10), 10);

    // Written in place with no folder event, so polling must find it. The send back is first
    // announced, then reported in full. Its verdict compares 1000 frames sent with 2000 returned,
    // 700 of them leading silence.
    write("1 ready.wav", Clip{.frames = 2000, .leadingSilence = 700}.waveFile());
    EXPECT_EQ(after(1), Events{SendBackStarted{}});
    EXPECT_EQ(after(1.5), Events{(SendBack{{{1, 2000, LengthVerdict::check(1000, 2000, 700)}}})});

    // With the two files gone the batch is cleared, and no poll stays scheduled.
    for (const std::string& name : must(files.names(folder)))
        must(files.remove(folder / name));
    EXPECT_EQ(after(1), Events{BatchCleared{2}});
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(ConnectWatcher, RetriesAFolderItCannotWatchAndAlwaysPollsACustomOne) {
    for (const bool custom : {false, true}) {
        SCOPED_TRACE(custom);
        folders.error = Error{"missing"};
        start(custom);
        // In 20 s a standard folder that can't be watched is tried twice, a custom one 10 times,
        // every 2 s. Once the watch succeeds, the standard folder needs no polls, but the custom
        // one keeps its pace.
        EXPECT_EQ(listingsIn(20), custom ? 10 : 2);
        folders.error.reset();
        after(10);
        EXPECT_EQ(folders.watched(), std::vector{folder});
        EXPECT_EQ(listingsIn(20), custom ? 10 : 0);

        folders.fire(folder, host::FolderChange::gone);
        after(0);
        EXPECT_EQ(folders.watched(), std::vector{folder}) << "the folder that has taken its name";
        // The next round uses the same folders object, so this watcher must give up its watch
        // first.
        watcher->stop();
    }
}

TEST_F(ConnectWatcher, ReportsOnlyChangesOfThePrivacyRefusal) {
    files.unreadable[folder] = posix::notPermitted;
    start(true);
    after(10);
    EXPECT_EQ(refusals, std::vector{true});
    // The refusal was reported once, however often the folder was polled. An input/output error
    // isn't a matter of privacy, so the refusal counts as over though the folder still can't be
    // read.
    files.unreadable[folder] = posix::inputOutput;
    after(10);
    EXPECT_EQ(refusals, (std::vector{true, false}));
}

TEST_F(ConnectWatcher, StopsForGoodAndStartsAgainFromANewBaseline) {
    start(true);
    watcher->start([](const ConnectEvent&) { FAIL() << "a second start is ignored"; });
    write("1 captured.wav", Clip{.frames = 10}.waveFile());
    EXPECT_EQ(after(2), Events{SendStarted{}});

    watcher->stop();
    watcher->expectTabs(ExpectedTabs::countOnly);
    EXPECT_EQ(listingsIn(60), 0);
    EXPECT_TRUE(folders.watched().empty());
    watcher->start([](const ConnectEvent&) {});
    watcher->stop();
    EXPECT_EQ(listingsIn(60), 0) << "a start that was stopped before its turn came";
    // The captured file is still there but now belongs to the baseline, so 60 s bring no event.
    restart();
    EXPECT_EQ(after(60), Events{});
}

TEST_F(ConnectWatcher, IsFoundAgainByItsVersion) {
    // The version asked for is matched with the place's own, or else with the number in its
    // folder's name. The second watcher has the RX 10 folder but version 11, so a search for 10
    // must pass it over and take the third. Without a version the first is taken.
    const std::vector<std::shared_ptr<SendWatcher>> all{
        make({scratch / "Unnamed/Connect"}), make({.folder = folder, .version = 11, .custom = true}), make({folder})};
    EXPECT_EQ(saw(all, EditorKind::rx, std::nullopt), all[0]);
    EXPECT_EQ(saw(all, EditorKind::rx, 11), all[1]);
    EXPECT_EQ(saw(all, EditorKind::rx, 10), all[2]);
    EXPECT_FALSE(saw(all, EditorKind::rx, 9));
    EXPECT_FALSE(saw(all, EditorKind::acoustica, 10));
}

} // namespace
} // namespace qm::testing
