/*
 * Drives the folder tracker through made-up listings and a clock of its own, and checks which
 * events each update returns. A captured file belongs to a send and a ready file is first its load
 * copy; a later rewrite of the ready file is a send back. The tracker only learns of changes when
 * it is updated, so tests write files first and then let time pass. Two times recur: a file
 * settles after 1.5 seconds without change, and an incomplete group closes after a further 10.
 */
#include "QMCore/rx/ConnectFolderTracker.h"

#include "QMCore/support/Collections.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = ConnectFileName::Kind;
using Events = std::vector<ConnectEvent>;

TEST(ConnectFileName, TellsTransferFilesFromOthers) {
    // The last marker splits the name, so an earlier one stays part of it.
    EXPECT_EQ(ConnectFileName::parse("A [rx-connect] B [rx-connect] 7 ready.wav"),
              (ConnectFileName{"A [rx-connect] B", 7, Kind::ready}));
    EXPECT_EQ(ConnectFileName::parse(" [rx-connect] 1 captured.wav"), (ConnectFileName{"", 1, Kind::captured}));
    // The number is read and written anew, which drops the plus sign.
    EXPECT_EQ(ConnectFileName::parse("x [rx-connect] +3 ready.wav").value().counterpart(),
              "x [rx-connect] 3 captured.wav");
    for (const char* name : {"x [rx-connect] 0 ready.wav", "x [rx-connect] -2 ready.wav", "x [rx-connect]  ready.wav",
                             "x [rx-connect] 2a ready.wav", "x [rx-connect] 2 ready.aif", "x[rx-connect]2 ready.wav",
                             "x [RX-CONNECT] 2 ready.wav", "x [rx-connect] 2 Captured.WAV", " ready.wav",
                             "x [rx-connect] 99999999999999999999 ready.wav"})
        EXPECT_FALSE(ConnectFileName::parse(name)) << name;
}

// Stands in for the folder and the clock. The listing and the readable lengths are kept apart, so
// a test can make a file unreadable or readable without touching its entry.
class Tracker : public ::testing::Test {
protected:
    static std::string captured(std::int64_t tab) { return ConnectFileName{"Mix", tab, Kind::captured}.fileName(); }
    static std::string ready(std::int64_t tab) { return ConnectFileName{"Mix", tab, Kind::ready}.fileName(); }

    /// Each write has a modification time of its own. Without frames, the file can't be read.
    void write(const std::string& name, std::optional<std::int64_t> frames, std::optional<bool> rf64 = std::nullopt) {
        entries[name] = {name, frames.value_or(0), ++modified, rf64};
        lengths[name] = frames;
    }
    std::vector<ConnectEntry> listing() const {
        return mapped(entries, [](const auto& pair) { return pair.second; });
    }
    // The halved tab number makes neighbours share a stamp: tabs 2 and 3 both get 899 and tab 10
    // gets 895.
    TabAudio audio(std::int64_t tab, std::int64_t frames) const {
        return {.tab = tab, .frames = frames, .sampleRate = 48000, .stamp = 900 - tab / 2, .channels = channels};
    }

    // Advances the clock before updating, so 0 means a look at the folder with no time passed.
    Events after(double seconds) {
        now += seconds;
        return tracker.update(listing(), now, [this](const ConnectFileName& name, const std::string& fileName) {
            const auto frames = lengths.at(fileName);
            return frames ? std::optional(audio(name.tab, *frames)) : std::nullopt;
        });
    }

    /// A complete send of tabs of 100 frames, with RIFF load copies.
    void sendTabs(std::int64_t count) {
        for (std::int64_t tab = 1; tab <= count; ++tab) {
            write(captured(tab), 100);
            write(ready(tab), 100, false);
        }
        ASSERT_EQ(after(0), Events{SendStarted{}});
        // The expectation is set after the start is announced and before the files settle, so the
        // send closes at 1.5 without the group time.
        tracker.expectedTabs = ExpectedTabs{.perClip = count};
        ASSERT_EQ(after(1.5).size(), 1);
    }

    static SendBackTab back(std::int64_t tab, std::int64_t frames) {
        // The verdict compares with the 100 frames that were sent.
        return {tab, frames, LengthVerdict::check(100, frames, std::nullopt)};
    }

    std::map<std::string, ConnectEntry> entries;
    std::map<std::string, std::optional<std::int64_t>> lengths;
    std::int64_t channels = 1;
    double modified = 0;
    double now = 100;
    ConnectFolderTracker tracker{{}, {}};
};

TEST_F(Tracker, WithoutAnExpectationASendClosesAfterTheGroupTime) {
    // Written out of order: the send must list its tabs by number, not by time or by name, where
    // 10 would come before 2.
    write(captured(10), 30);
    write(captured(2), 20);
    write(captured(3), 10);
    write("notes.txt", 1);
    EXPECT_EQ(after(0), Events{SendStarted{}});
    EXPECT_EQ(tracker.nextWakeup(), 101.5);
    EXPECT_EQ(after(1.5), Events{});
    EXPECT_EQ(tracker.nextWakeup(), 111.5);
    // At exactly 111.5 the group is still open; it closes once that time has passed.
    EXPECT_EQ(after(10), Events{});
    EXPECT_EQ(after(0.05), Events{(ConnectSend{{audio(2, 20), audio(3, 10), audio(10, 30)}, {895, 899}})});
    EXPECT_FALSE(tracker.nextWakeup());
    EXPECT_EQ(tracker.trackedCount(), 3);
}

TEST_F(Tracker, AFilePutBackWithItsOldDateIsNoLongerWaitedFor) {
    sendTabs(1);
    const ConnectEntry sent = entries.at(captured(1));
    write(captured(1), 10);
    after(1);
    // The old entry matches what was already accounted for, so the pending change is dropped with
    // its wakeup.
    entries[captured(1)] = sent;
    EXPECT_EQ(after(1), Events{});
    EXPECT_FALSE(tracker.nextWakeup());
}

TEST_F(Tracker, TheExpectationDecidesHowSoonASendIsComplete) {
    // The wait counts from when the files settled. An expected count closes the send at once, a
    // possible or uncertain one after 2.5 seconds, and too few tabs only after the group time,
    // seen at 10.25 because the loop steps by 0.25.
    const struct {
        const char* name;
        ExpectedTabs expected;
        std::int64_t tabs;
        std::int64_t channels;
        double wait;
    } cases[]{
        {"all there", {2, 2, 1, 1}, 2, 1, 0},
        {"stereo tabs aren't one per channel", {2, 4, 1, 2}, 2, 2, 0},
        {"mono tabs may be", {2, 4, 1, 2}, 2, 1, 2.5},
        {"one tab for two tracks", {3, 3, 2, 2}, 1, 2, 0},
        {"any count", ExpectedTabs::countOnly, 3, 1, 2.5},
        {"too few", {3, 3, 1, 1}, 2, 1, 10.25},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        channels = each.channels;
        for (std::int64_t tab = 1; tab <= each.tabs; ++tab)
            write(captured(tab), 100);
        EXPECT_EQ(after(0), Events{SendStarted{}});
        tracker.expectedTabs = each.expected;
        const double settled = now + 1.5;
        for (Events events = after(1.5); events.empty() && now < settled + 20;)
            events = after(0.25);
        // Steps of 0.25 are exact in binary, so the times can be compared without a tolerance.
        EXPECT_EQ(now - settled, each.wait);
        // Closing a send uses up its expectation; otherwise it would judge the next one.
        EXPECT_FALSE(tracker.expectedTabs);
    }
}

TEST_F(Tracker, WaitsForFilesThatGrowOrCannotBeReadYet) {
    tracker.expectedTabs = ExpectedTabs{.perClip = 1};
    write(captured(1), 50);
    write(captured(2), std::nullopt);
    after(0);
    write(captured(1), 100);
    // The rewrite is first seen in this update, so the first tab starts settling again. The second
    // has settled but can't be read.
    EXPECT_EQ(after(1.5), Events{});
    EXPECT_EQ(after(1.5), Events{}) << "the second tab is still settling";
    // The entry keeps its date, so nothing looks changed: the length is found only because a
    // failed read is tried again 1.5 seconds later.
    lengths[captured(2)] = 200;
    EXPECT_EQ(after(1), Events{});
    EXPECT_EQ(after(0.5), Events{ConnectSend::of({audio(1, 100), audio(2, 200)})});
}

TEST_F(Tracker, AFileThatSettlesTwiceIsOneTab) {
    const auto settle = [&](const std::string& name, std::int64_t frames) {
        write(name, frames, false);
        after(0);
        return after(1.5);
    };
    tracker.expectedTabs = ExpectedTabs{.perClip = 2};
    settle(captured(1), 40);
    EXPECT_EQ(settle(captured(1), 100), Events{});
    EXPECT_EQ(settle(captured(2), 100), Events{ConnectSend::of({audio(1, 100), audio(2, 100)})});

    // The first is the load copy, the second sends the tab back and the third replaces it, so only
    // its last length appears in the event.
    for (const std::int64_t frames : {100, 40, 100})
        EXPECT_EQ(settle(ready(1), frames), Events{});
    settle(ready(2), 100);
    EXPECT_EQ(settle(ready(2), 90), Events{(SendBack{{back(1, 100), back(2, 90)}})});
}

TEST_F(Tracker, OnlyARewriteOfTheLoadCopyIsASendBack) {
    sendTabs(2);
    write(ready(1), 100, true);
    EXPECT_EQ(after(0), Events{});
    EXPECT_EQ(after(20), Events{}) << "an RF64 file is always a load copy";

    write(ready(2), 200, false);
    EXPECT_EQ(after(0), Events{SendBackStarted{}});
    // Both tabs are back once this one settles, which closes the group without waiting out the 10
    // seconds.
    write(ready(1), 100, false);
    EXPECT_EQ(after(1.5), Events{});
    EXPECT_EQ(after(1.5), Events{(SendBack{{back(1, 100), back(2, 200)}})});

    sendTabs(2);
    EXPECT_EQ(after(20), Events{}) << "a new send brings new load copies";
}

TEST_F(Tracker, APartialSendBackEndsWithTheGroupTimeOrTheNextSend) {
    sendTabs(2);
    // Without a known form the rewrite might still be a load copy, so the start is announced only
    // once the file has settled.
    write(ready(1), 100);
    EXPECT_EQ(after(0), Events{}) << "its form isn't known yet";
    EXPECT_EQ(after(1.5), Events{SendBackStarted{}});
    EXPECT_EQ(tracker.nextWakeup(), now + 10);
    EXPECT_EQ(after(10.25), Events{SendBack{{back(1, 100)}}});

    write(ready(2), 100, false);
    after(0);
    after(1.5);
    write(captured(1), 100);
    // The open send back has to be reported before the new send that cuts it short.
    EXPECT_EQ(after(0), (Events{SendBack{{back(2, 100)}}, SendStarted{}}));
}

TEST_F(Tracker, OldFilesAreQuietButCanStillComeBack) {
    write(captured(1), 100);
    write(ready(1), 100, false);
    // Files present at the start are taken as known and announce nothing.
    tracker = ConnectFolderTracker(listing(), {});
    EXPECT_EQ(after(20), Events{});

    write(ready(1), 101, false);
    write(ready(2), 7, false);
    EXPECT_EQ(after(0), Events{SendBackStarted{}});
    after(1.5);
    // Tab 1 is judged against the old captured file. Tab 2 has none, so it comes back without a
    // verdict.
    EXPECT_EQ(after(10.25), Events{(SendBack{{back(1, 101), {.tab = 2, .frames = 7}}})});
}

TEST_F(Tracker, CountsOnlyAccountedFilesAsCleared) {
    sendTabs(2);
    write(captured(3), 100);
    EXPECT_EQ(after(0), Events{SendStarted{}});
    entries.clear();
    // Two captured and two ready files make 4. The third captured file hadn't settled and isn't
    // counted.
    EXPECT_EQ(after(0), Events{BatchCleared{4}});
    EXPECT_EQ(tracker.trackedCount(), 0);

    write(captured(1), 100);
    EXPECT_EQ(after(0), Events{}) << "that send was announced already";
}

} // namespace
} // namespace qm
