/*
 * Drives two trackers that tell sends from returns by watching files being rewritten, and checks
 * the log queries that help them decide. In the first fixture there is one file per tab, and a
 * group of writes becomes a send or a return once the files have settled. In the second a single
 * file is rewritten each time, so the log's counts of edits and merges settle which it was. Both
 * fixtures pass the time in as a number, and a tracker sees a change only when at() is called.
 */
#include "QMCore/editors/BridgeTrailTracker.h"
#include "QMCore/editors/SpectraLayers12Tracker.h"
#include "QMCore/model/SpectraLayersEdition.h"
#include "QMCore/support/Collections.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using Events = std::vector<ConnectEvent>;
using SpectraLayersLog::Transfers;

// Simulates a folder with one file per tab. Tests change the folder or the flags, then call at()
// for the tracker's answer at that time.
class BridgeTrail : public ::testing::Test {
protected:
    static std::string nameOf(std::int64_t tab) {
        return tab == 1 ? "Pro Tools Edit.wav" : fmt::format("Pro Tools Edit {}.wav", tab);
    }
    TabAudio tabOf(std::int64_t tab, std::int64_t size) const {
        // Frames are size / 2 whatever the number of channels, since the tests need only a value
        // that follows from the size.
        return {.tab = tab, .frames = size / 2, .channels = channels};
    }
    // The growing counter serves as the modification time, so a rewrite of the same size still
    // differs from the file before it.
    void write(std::int64_t tab, std::int64_t size) { folder[nameOf(tab)] = {nameOf(tab), size, ++writes}; }
    Events at(double now) {
        const auto audio = [this](std::int64_t tab, const std::string& name) {
            // No value here means the file cannot be read yet, and the tracker has to try again
            // later.
            return readable ? std::optional(tabOf(tab, folder.at(name).size)) : std::nullopt;
        };
        // While editCommandAt is empty this is false, because an empty optional compares less than
        // any number.
        return tracker.update(mapped(folder, [](const auto& file) { return file.second; }), now, audio,
                              [this](double since) { return editCommandAt >= since; });
    }
    void sendTwoTabs() {
        write(1, 100);
        write(2, 200);
        // The calls follow the tracker's two waits: first the files are noticed, then they have
        // been quiet for 1.5 s, and then more than 3 s pass in which no other tab arrives.
        at(0);
        at(2);
        ASSERT_EQ(at(6), (Events{ConnectSend{{tabOf(1, 100), tabOf(2, 200)}}}));
    }

    // Must be declared before the tracker, which takes this entry as already known when it is
    // constructed.
    std::map<std::string, ConnectEntry> folder{{nameOf(7), {nameOf(7), 5, 0}}};
    BridgeTrailTracker tracker{{folder.begin()->second}};
    double writes = 0;
    std::int64_t channels = 1;
    bool readable = true;
    std::optional<double> editCommandAt;
};

TEST_F(BridgeTrail, WaitsForEveryFileToSettleAndBeReadable) {
    // The name has no tab number where one is expected, so the file is ignored.
    folder["Pro Tools Edit copy.wav"] = {"Pro Tools Edit copy.wav", 1, 1};
    EXPECT_EQ(at(0), Events{});
    write(1, 50);
    EXPECT_EQ(at(1), Events{SendStarted{}});
    write(1, 100);
    EXPECT_EQ(at(2), Events{});
    // Each write restarts the quiet time: 2 + 1.5 = 3.5. A file that cannot be read then is tried
    // again 1.5 s later, at 5.
    EXPECT_EQ(tracker.nextWakeup(), 3.5);
    readable = false;
    at(3.5);
    EXPECT_EQ(tracker.nextWakeup(), 5);
    readable = true;
    EXPECT_EQ(at(5), Events{});
    // Once settled at 5, the group waits 3 s for further tabs. Exactly 8 is still too early; the
    // time must be past it.
    EXPECT_EQ(tracker.nextWakeup(), 8);
    EXPECT_EQ(at(8), Events{});
    EXPECT_EQ(at(8.05), Events{ConnectSend{{tabOf(1, 100)}}});
    EXPECT_EQ(tracker.nextWakeup(), std::nullopt);
}

TEST_F(BridgeTrail, ReportsASendEarlyOnlyWhenNoMoreTabsCanCome) {
    // One mono file may be the first of two when two tabs per channel are possible, so the tracker
    // waits. A stereo file already holds both channels, so nothing more can come. A mere count
    // gives no such proof.
    const std::tuple<ExpectedTabs, std::int64_t, bool> cases[] = {{{.perClip = 1, .perChannel = 1}, 1, true},
                                                                  {{.perClip = 1, .perChannel = 2}, 1, false},
                                                                  {{.perClip = 1, .perChannel = 2}, 2, true},
                                                                  {ExpectedTabs::countOnly, 2, false}};
    for (const auto& [expected, tabChannels, early] : cases) {
        folder.clear();
        tracker = BridgeTrailTracker({});
        channels = tabChannels;
        write(1, 100);
        at(0);
        tracker.expectedTabs = expected;
        EXPECT_EQ(!at(1.5).empty(), early);
        // Reporting the send uses up the expectation; until then it is kept.
        EXPECT_EQ(tracker.expectedTabs.has_value(), !early);
    }
}

TEST_F(BridgeTrail, TakesARewriteOfTheSameSizeForASendBackOnce) {
    // With a send open, a rewrite of an unchanged size is taken for a return.
    sendTwoTabs();
    write(2, 200);
    EXPECT_EQ(at(10), Events{SendBackStarted{}});
    // An expectation of one tab does not cut the return short: nothing is reported at 13, and both
    // tabs come together at 17, in tab order although tab 2 was written first.
    tracker.expectedTabs = {.perClip = 1, .perChannel = 1};
    write(1, 100);
    EXPECT_EQ(at(11), Events{});
    EXPECT_EQ(at(13), Events{});
    EXPECT_EQ(at(17), (Events{SendBack{{{1, 50, LengthVerdict{}}, {2, 100, LengthVerdict{}}}}}));
    EXPECT_FALSE(tracker.isSendOpen());
    // The first return closed the send, so the same kind of write now starts a new one.
    write(1, 100);
    EXPECT_EQ(at(20), Events{SendStarted{}});
}

TEST_F(BridgeTrail, EndsASendBackAtAFileThatCannotBelongToIt) {
    // Three writes that cannot belong to the return under way: tab 1 again after it has settled,
    // tab 2 with a size other than the 200 sent, and a tab 3 that was never sent. Each ends the
    // return with what it has and opens a new send at the same poll.
    for (const auto& [tab, size] : {std::pair{1, 100}, {2, 202}, {3, 200}}) {
        tracker = BridgeTrailTracker({});
        folder.clear();
        sendTwoTabs();
        write(1, 100);
        at(10);
        at(12);
        write(tab, size);
        EXPECT_EQ(at(13), (Events{SendBack{{{1, 50, LengthVerdict{}}}}, SendStarted{}})) << tab;
        at(15);
        EXPECT_EQ(at(19), Events{ConnectSend{{tabOf(tab, size)}}});
    }
}

TEST_F(BridgeTrail, TellsTheSameClipsSentAgainByTheLogAndKeepsATabThatSettlesTwice) {
    // This edit command belongs to the first send. It is older than the rewrite at 10, so that
    // rewrite passes for a return.
    editCommandAt = 1;
    sendTwoTabs();
    write(1, 100);
    EXPECT_EQ(at(10), Events{SendBackStarted{}});
    // A newer command in the log shows that the clips were sent again, and the group already
    // announced as a return turns into a send.
    editCommandAt = 11;
    EXPECT_EQ(at(12), Events{SendStarted{}});
    // Tab 1 had settled at 100 before this write. Both states are kept, so the send lists tab 1
    // twice.
    write(1, 120);
    at(13);
    at(15);
    EXPECT_EQ(at(19), (Events{ConnectSend{{tabOf(1, 100), tabOf(1, 120)}}}));
}

TEST_F(BridgeTrail, ForgetsAGroupWhoseFilesVanishOrArePutBack) {
    write(1, 100);
    at(0);
    // The group's only file is gone, so nothing is left to report, and the write at 2 can start a
    // group of its own.
    folder.erase(nameOf(1));
    EXPECT_EQ(at(1), Events{});
    const ConnectEntry old = folder.at(nameOf(7));
    write(7, 100);
    EXPECT_EQ(at(2), Events{SendStarted{}});
    // Restoring the exact old entry undoes the change: the group is dropped and no wakeup stays
    // pending.
    folder[old.name] = old;
    EXPECT_EQ(at(3), Events{});
    EXPECT_EQ(tracker.nextWakeup(), std::nullopt);
    write(2, 100);
    EXPECT_EQ(at(4), Events{SendStarted{}});
}

// Simulates one file that is rewritten in place. Each query of the log is recorded in asked, so a
// test can check both how often the tracker asked and from what time.
class OneFile : public ::testing::Test {
protected:
    using Outcome = SpectraLayers12Tracker::Outcome;

    Outcome at(double now) {
        const auto transfers = [this](double modified) {
            asked.push_back(modified);
            return logged;
        };
        return tracker.update(file, now, transfers, [this] { return audio; });
    }
    Outcome rewrite(Transfers inLog) {
        logged = inLog;
        // The modification time doubles as the time of the first poll. The second poll, 4 s later,
        // comes after the quiet time and after the wait for a late log line.
        const double now = file.modified += 100;
        at(now);
        return at(now + 4);
    }

    ConnectEntry file{"ProTools_Data.wav", 10, 0};
    SpectraLayers12Tracker tracker{file};
    std::optional<TabAudio> audio = TabAudio{.tab = 1, .frames = 500};
    Transfers logged;
    std::vector<double> asked;
};

TEST_F(OneFile, IsJudgedByWhatTheLogShows) {
    using namespace spectraLayersNote;
    // Built before the frames change below, so it keeps the 500 of the send.
    const Outcome send{.events = {SendStarted{}, ConnectSend{{*audio}}}};
    // With no send open and nothing in the log, the write can be neither a send nor a return and
    // only leaves a note.
    EXPECT_EQ(rewrite({}), Outcome{.notes = {UnclaimedWrite{}}});
    EXPECT_EQ(rewrite({.edits = 1, .merges = 1}), send);
    // A merge without an edit leaves a note, and the send before it stays open, as the returns
    // below show.
    EXPECT_EQ(rewrite({.merges = 1}), Outcome{.notes = {BridgeSend{}}});
    audio->frames = 600;
    const Outcome back{.events = {SendBackStarted{}, SendBack{{{1, 600, LengthVerdict::check(500, 600, {})}}}}};
    EXPECT_EQ(rewrite({}), back);
    // Unlike the one-file-per-tab tracker, this one takes repeated returns, each measured against
    // the 500 frames sent and not against the last return.
    EXPECT_EQ(rewrite({}), back);
    // Three edits in one write mean clips sent one by one. This ends the open send as well.
    EXPECT_EQ(rewrite({.edits = 3}), Outcome{.notes = {ClipByClip{3}}});
    EXPECT_FALSE(tracker.isSendOpen());
}

TEST_F(OneFile, WaitsForALateLogLineAndAsksFromTheFirstChange) {
    EXPECT_EQ(at(0), Outcome{});
    EXPECT_EQ(tracker.nextWakeup(), std::nullopt);
    file.modified = 70;
    at(10);
    // The second change restarts the quiet time, 11 + 1.5 = 12.5, but the log must be asked from
    // the first change at 70, or a line between the two would be missed.
    file.modified = 71;
    at(11);
    EXPECT_EQ(tracker.nextWakeup(), 12.5);
    for (const double now : {12.0, 12.5, 12.625})
        EXPECT_EQ(at(now), Outcome{});
    // Asked once, at 12.5. The poll at 12.625 is too early for the next try, due 0.25 s after the
    // first.
    EXPECT_EQ(asked, std::vector{70.0});
    EXPECT_EQ(tracker.nextWakeup(), 12.75);

    logged.edits = 1;
    // The log now shows a send, but the audio cannot be read, so the tracker tries again 1.5 s
    // after 13.
    const auto facts = std::exchange(audio, std::nullopt);
    EXPECT_EQ(at(13), Outcome{});
    EXPECT_EQ(tracker.nextWakeup(), 14.5);
    audio = facts;
    EXPECT_EQ(at(14.5).events.size(), 2U);
}

TEST(SpectraLayersLog, ParsesATimeTwoFieldsAndAText) {
    // Only the first line is complete: 12 * 3600 + 1.25 = 43201.25, with the inner spaces of the
    // text kept and the trailing ones cut. The others lack seconds or a text, or have a time that
    // is no number or has an empty part.
    EXPECT_EQ(SpectraLayersLog::lines("12:00:01.250  a b  Read  it \r\n12:00 a b c\n12:00:01 a b\nnan:0:0 a b c\n"
                                      "12:00::01.250 a b Ready\n:12:00:01 a b Ready\n"),
              (std::vector<SpectraLayersLog::Line>{{43201.25, "Read  it"}}));
    EXPECT_TRUE(SpectraLayersEdition::isLogFolder("SpectraLayers 12"));
    for (const char* name : {"SpectraLayers", "SpectraLayers ", "SpectraLayers Pro", "Cubase 12"})
        EXPECT_FALSE(SpectraLayersEdition::isLogFolder(name)) << name;
}

TEST(SpectraLayersLog, AnswersFromTheRecentLinesAlone) {
    struct Case {
        std::vector<std::string> texts;
        bool loaded;
        Transfers transfers;
        SpectraLayersLog::Progress progress;
    };
    const std::string edit = "file command: edit x";
    const std::string import = "session import (new) ProTools_Data.wav";
    // Transfers are edits then merges, for the data file alone; progress is files announced then
    // files read. A "Ready" before the edit does not count as loaded. In the case with both
    // options on one command, two imports add nothing to the transfers, which stay at one edit and
    // one merge.
    const Case cases[] = {
        {{"Ready"}, false, {}, {}},
        {{"Ready", edit, edit, "Read Pro Tools Edit 2.wav"}, false, {}, {2, 1}},
        {{edit, "Ready"}, true, {}, {1, 0}},
        {{edit, "file command: display"}, true, {}, {1, 0}},
        {{edit, import, "Read ProTools_Data.wav"}, true, {1, 0}, {2, 1}},
        {{"Read ProTools_Data.wav", import, "session import (merge) ProTools_Data.wav"}, false, {1, 1}, {2, 1}},
        {{import, import, "command: a -edit -merge /tmp/ProTools_Data.wav"}, false, {1, 1}, {2, 0}},
        {{"command: a -edit /tmp/other.wav"}, false, {}, {}}};
    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        // Both lines are older than 100 and must not affect any answer.
        std::vector<SpectraLayersLog::Line> lines{{99, edit}, {99, import}};
        for (const std::string& text : each.texts)
            lines.push_back({100, text});
        EXPECT_EQ(SpectraLayersLog::batchLoaded(lines, 100), each.loaded);
        EXPECT_EQ(SpectraLayersLog::dataTransfers(lines, 100), each.transfers);
        EXPECT_EQ(SpectraLayersLog::progress(lines, 100), each.progress);
        EXPECT_EQ(SpectraLayersLog::pulledByProTools(lines, 100), holds(each.texts, edit));
    }
}

TEST(SpectraLayersLog, TellsALineFromBeforeMidnightFromOneAfterIt) {
    // A send just after midnight must not count the one just before it, which the log still holds.
    const struct {
        double line;
        double since;
        bool recent;
    } cases[] = {{86395, 3.3, false},   {86399.8, -0.5, true}, {86390, -0.5, false}, {0.5, 86397, true},
                 {86396, 86397, false}, {2, 1, true},          {43200, 43200, true}, {43199, 43200, false}};
    for (const auto& each : cases)
        EXPECT_EQ(SpectraLayersLog::pulledByProTools({{each.line, "file command: edit x"}}, each.since), each.recent)
            << each.line << " since " << each.since;
}

} // namespace
} // namespace qm
