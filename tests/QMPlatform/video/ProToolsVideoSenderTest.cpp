/*
 * Checks when ProToolsVideoSender calls its send callback, and with what position, under three
 * pacing strategies. The Pacing tests run on a ManualScheduler that serves as both scheduler and
 * clock, so times can be compared to a microsecond. apply() hands over commands, advancing the
 * time lets the sender work, and answer() records what arrives. The engine's side is played by
 * stamped lines in a log that the sender reads back to choose its pace. The last two tests use a
 * real host and hold the sender at a Gate to fix the order of events.
 */
#include "QMPlatform/video/ProToolsVideoSender.h"

#include "QMHost/manual/ManualScheduler.h"
#include "tests/support/RealHost.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Waiting.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <future>

namespace qm::testing {
namespace {

using ProToolsVideo::Strategy;
using ::testing::_;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Gt;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

constexpr FrameRate rate = FrameRate::fps25;
constexpr std::int64_t frameMicroseconds = 40'000;

/// A sender on simulated time, and a video engine that logs what it is sent.
class Pacing : public ::testing::Test {
protected:
    struct Sent {
        /// Since the test began.
        double at = 0;
        std::int64_t microseconds = 0;
    };

    // Matches the fields of Sent in the order they are declared. The time may be a microsecond off
    // but the position must be exact: frame 101.825 is 4,073,000 µs.
    static auto sentAt(double at, double frame) {
        return ::testing::FieldsAre(DoubleNear(at, 1e-6), std::llround(frame * frameMicroseconds));
    }

    void start(Strategy strategy, bool withLog = true) {
        ProToolsVideoSender::Callbacks callbacks{.send = [this](std::int64_t us) { return answer(us); },
                                                 .event = [this](const std::string& note) { notes.push_back(note); }};
        if (withLog)
            callbacks.openLog = [this] { return AvidVideoEngineLog::open(log, files); };
        sender.emplace(rate, strategy, callbacks, time, time);
    }

    // The command is recorded before anything else, so refused sends are in sent too. A failure
    // returns before the engine's log or the stall comes into play.
    Result<> answer(std::int64_t us) {
        sent.push_back({time.uptime() - began, us});
        if (!failure.empty())
            return fail(failure);
        if (engineLag) {
            // Locates queue behind one another: with a lag of 0.055 s, two that arrive 0.023 s
            // apart are done 0.055 s and 0.110 s after the first arrived. The Done line is written
            // at once and carries its future time.
            lastDone = std::max(lastDone, time.now()) + *engineLag;
            write(fmt::format("VideoSlavePlayer::GotoFrame Pos:{}", us / frameMicroseconds), time.now());
            write("SLnk_GoTo_DoIt Done", lastDone);
        }
        // The exchange makes a stall hold up one send only.
        time.sleep(std::exchange(stall, 0));
        return {};
    }

    void write(std::string_view text, Date date) {
        const CivilTime stamp = time.local(date);
        folder.append(log, fmt::format("{}.{:06} {}\n", stamp.format("HH:mm:ss"), stamp.microsecond, text));
    }
    // The stamp lies ago seconds in the past, or in the future when ago is negative.
    void fastScrub(bool on, double ago = 0) {
        write(fmt::format("CheckEnableFastScrub {}FastScrub", on ? "Enable" : "Disable"), time.now() - ago);
    }

    void play(double frame = 100) {
        sender->apply({VideoSyncDrive::Run{VideoSyncClock::startingAt(rate, frame / 25, time.uptime())}});
    }
    void stop() { sender->apply({VideoSyncDrive::Stop{}}); }

    std::vector<Sent> during(double seconds) {
        sent.clear();
        time.advance(seconds);
        return sent;
    }

    /// Commands a second, from the gap between the next two.
    double pace() {
        // Measuring uses up 0.16 s of the scenario, enough for three commands even at 20 a second.
        // With fewer than three, at() throws, so this can't be called while sending is stopped.
        const auto next = during(0.16);
        return std::round(1 / (next.at(2).at - next.at(1).at));
    }

    // The order matters: began is initialised from time and log from folder, and sender comes last
    // so that it is destroyed before the lists and files its callbacks use.
    host::ManualScheduler time;
    const double began = time.uptime();
    ScratchFolder folder;
    host::PosixFileSystem files;
    Path log = folder.write("engine.LOG", "");

    std::string failure;
    double stall = 0;
    /// With one, the engine logs its locates, each of which keeps it busy this long.
    std::optional<double> engineLag;
    Date lastDone;
    std::vector<Sent> sent;
    std::vector<std::string> notes;
    std::optional<ProToolsVideoSender> sender;
};

// Commands a second: Method 3's three paces, and one locate per frame.
constexpr double slowest = 20;
constexpr double middle = 28;
constexpr double fastest = 43;
constexpr double perFrame = 25;

TEST_F(Pacing, Method1SendsEachFrameAheadAndSkipsWhatItMissed) {
    start(Strategy::perFrame);
    // From 100.5 the sender asks for 101 at once, then for each next frame as the one before it
    // falls due: 101 is reached after 0.02 s, 102 after 0.06 s.
    play(100.5);
    EXPECT_THAT(during(0.07), ElementsAre(sentAt(0, 101), sentAt(0.02, 102), sentAt(0.06, 103)));
    // The send at 0.1 s returns at 0.31 s, when the clock stands at 108.25. So 109 goes out next,
    // and 105 to 108 are skipped.
    stall = 0.21;
    EXPECT_THAT(during(0.28), ElementsAre(sentAt(0.1, 104), sentAt(0.31, 109), sentAt(0.34, 110)));

    // The batch comes down to its last locate, and a retime after a stop sends nothing.
    sender->apply({VideoSyncDrive::Stop{}, VideoSyncDrive::Locate{7}, VideoSyncDrive::Locate{8},
                   VideoSyncDrive::Retime{VideoSyncClock{.rate = rate}}});
    EXPECT_THAT(during(1), ElementsAre(sentAt(0.35, 8)));
}

TEST_F(Pacing, Method2SendsTheTimeEveryTick) {
    start(Strategy::engineTick);
    play();
    // A tick sends the clock's position plus one frame, fractions included: after 0.033 s the
    // clock is at 100.825.
    EXPECT_THAT(during(0.04), ElementsAre(sentAt(0, 101), sentAt(0.033, 101.825)));
    stall = 0.1;
    // The tick at 0.066 s blocks until 0.166 s, when the clock is at 104.15. Missed ticks are not
    // made up for, and the next send follows half a tick later, after 0.0165 s.
    EXPECT_THAT(during(0.16), ElementsAre(sentAt(0.066, 102.65), sentAt(0.166, 105.15), sentAt(0.1825, 105.5625)));
}

TEST_F(Pacing, AFailurePausesTheClockButNotLocates) {
    start(Strategy::perFrame);
    failure = "refused";
    play();
    // A refusal holds the clock's frames back for one second, so the next try is 25 frames on.
    EXPECT_THAT(during(1.5), ElementsAre(sentAt(0, 101), sentAt(1, 126)));
    for (int frame = 0; frame < 30; ++frame) {
        failure = fmt::format("error {}", frame);
        sender->apply({VideoSyncDrive::Locate{frame}});
        time.runUntilIdle();
    }
    EXPECT_EQ(sender->stats().failed, 32);
    // The list stops at 20 texts and keeps the early ones. "refused" came twice but is listed
    // once, or it would be at index 1 too.
    EXPECT_THAT(sender->stats().errors, SizeIs(20));
    EXPECT_EQ(sender->stats().errors.at(1), "error 0");
}

TEST_F(Pacing, Method3WithoutALogSendsPairsAtItsFastest) {
    constexpr double half = 1.0 / 43;
    start(Strategy::twice, false);
    sender->apply({VideoSyncDrive::Locate{7}});
    EXPECT_THAT(during(1), ElementsAre(sentAt(0, 7), sentAt(half, 7)));
    play();
    // Pairs ask for the frame the clock is on, not the one ahead: 2/43 s into the play it is at
    // 101.16, so the second pair is 101.
    EXPECT_THAT(during(0.08), ElementsAre(sentAt(1, 100), sentAt(1 + half, 100), sentAt(1 + 2 * half, 101),
                                          sentAt(1 + 3 * half, 101)));
    // The play's two pairs count under the third pace, the fastest. seconds is no duration: it
    // counts the second halves of pairs, the locate's included.
    EXPECT_THAT(sender->stats().pairsAt, ElementsAre(0, 0, 2));
    EXPECT_EQ(sender->stats().seconds, 3);
}

TEST_F(Pacing, Method3EarnsItsTopPaceAndLeavesItForTheHandle) {
    start(Strategy::twice);
    // Starting at frame 100, the play passes the clip's end after 2 s. The last pace is read from
    // 4.32 s on, well into the handle.
    sender->clip(FrameRange{0, 150});
    engineLag = 0;
    play();
    EXPECT_EQ(pace(), middle);
    time.advance(1);
    EXPECT_EQ(pace(), fastest);
    time.advance(3);
    EXPECT_EQ(pace(), middle);
    EXPECT_EQ(sender->stats().handleSlows, 1);
    EXPECT_EQ(sender->stats().stepsUp, 1);
}

TEST_F(Pacing, Method3SettlesAtThePaceThatTheEngineKeepsUpWith) {
    start(Strategy::twice);
    engineLag = 0;
    play();
    time.advance(1);
    // A locate now takes longer than the 1/43 s between commands at the fastest pace, but less
    // than the 1/28 s at the middle one. The 0.055 s further down is too long even for the
    // slowest.
    engineLag = 0.034;
    time.advance(8);
    EXPECT_EQ(pace(), middle);
    EXPECT_EQ(sender->stats().stepsDown, 1);
    EXPECT_EQ(sender->stats().stepsUp, 1);
    engineLag = 0.055;
    time.advance(1);
    EXPECT_EQ(pace(), slowest);
}

TEST_F(Pacing, Method3StepsDownForADropAndIsSlowerToStepUpAgain) {
    start(Strategy::twice);
    play();
    time.advance(0.5);
    // Stamped half a second before the play began, so it is counted as dropped but doesn't slow
    // this play.
    write("Dropping goto", time.now() - 1);
    EXPECT_EQ(pace(), middle);
    write("Dropping goto", time.now());
    EXPECT_EQ(pace(), slowest);
    write("Dropping goto", time.now());
    EXPECT_EQ(pace(), slowest);
    EXPECT_EQ(sender->stats().dropped, 3);

    // Sixteen clean frames, not eight.
    const auto stepsUpAfter = [this](double seconds) {
        for (const double end = time.uptime() + seconds; time.uptime() < end; time.advance(0.1)) {
            write(fmt::format("VideoSlavePlayer::GotoFrame Pos:{}", sent.size()), time.now());
            write("SLnk_GoTo_DoIt Done", time.now());
        }
        return sender->stats().stepsUp;
    };
    // 1.45 s makes 15 rounds of the loop, one short of sixteen. The next call adds two more, and
    // the step comes.
    EXPECT_EQ(stepsUpAfter(1.45), 0);
    EXPECT_EQ(stepsUpAfter(0.15), 1);
}

TEST_F(Pacing, FastScrubTurnsAPlayPlainAndStopsItOnce) {
    start(Strategy::twice);
    engineLag = 0;
    play();
    time.advance(0.2);
    fastScrub(true);
    time.advance(0.1);
    EXPECT_EQ(pace(), perFrame);
    EXPECT_THAT(notes, ElementsAre(StartsWith("fast scrub came on: this play carries on one locate per frame, and if "
                                              "it is still playing in 1.5 s")));
    // Fast scrub came on at 0.2 s, so the stop is due at about 1.7 s. The quiet window, 1.76 to
    // 2.21 s, lies within its 0.56 s.
    time.advance(1.3);
    EXPECT_THAT(during(0.45), IsEmpty());
    fastScrub(false);
    time.advance(5);
    EXPECT_THAT(notes, ElementsAre(_, StartsWith("sending stopped 0.56 s")));
    EXPECT_EQ(pace(), middle);

    fastScrub(true);
    time.advance(5);
    EXPECT_THAT(notes, ElementsAre(_, _, StartsWith("fast scrub came on again after this play's one stop")));
    EXPECT_EQ(pace(), perFrame);
    EXPECT_EQ(sender->stats().stops, 1);
    EXPECT_EQ(sender->stats().plain, 1);
    EXPECT_EQ(sender->stats().tips, 2);
}

TEST_F(Pacing, FastScrubThatStaysOnCostsTheNextPlayAStopUnlessThereIsAPause) {
    start(Strategy::twice);
    play();
    time.advance(0.2);
    fastScrub(true);
    time.advance(3);
    EXPECT_THAT(notes, ElementsAre(_, _, StartsWith("fast scrub was still on after")));

    stop();
    play();
    EXPECT_THAT(during(0.5), IsEmpty());
    time.advance(0.1);
    EXPECT_THAT(notes.back(), StartsWith("that play has ended: sending stopped 0.56 s"));

    time.advance(1);
    stop();
    // This pause alone is longer than the 0.56 s stop, so the next play may send straight away.
    time.advance(0.6);
    play();
    EXPECT_EQ(pace(), middle);
}

TEST_F(Pacing, AStopThatIsCutShortIsMadeUpForByTheNextPlay) {
    start(Strategy::twice);
    play();
    time.advance(0.2);
    fastScrub(true);
    // The stop is due at about 1.7 s and the play ends at 1.9 s, so it is cut short after some 0.2
    // s. What is missing falls to the next play, and stops doesn't count it.
    time.advance(1.7);
    stop();
    play();
    time.advance(0.5);
    EXPECT_THAT(notes, ElementsAre(_, StartsWith("that play has ended")));
    EXPECT_EQ(sender->stats().stops, 0);
}

TEST_F(Pacing, OldOrFinishedFastScrubChangesNothing) {
    start(Strategy::twice);
    play();
    time.advance(0.2);
    fastScrub(true, 0.3);
    time.advance(0.2);
    fastScrub(true, 0.01);
    fastScrub(false);
    time.advance(0.2);
    stop();
    time.advance(3);
    // Stamped a second ahead of the clock, as the first one was stamped 0.1 s before its play;
    // neither may count as news about the play under way.
    fastScrub(true, -1);
    play();
    EXPECT_THAT(during(0.5), SizeIs(Gt(12U)));
    EXPECT_THAT(notes, IsEmpty());
}

/// A call on the sender's thread that hangs until it is let through.
struct Gate {
    // reached is set before the wait, so a test that sees it knows the call is inside. Once open
    // has its value, later calls pass straight through.
    void pass() {
        reached = true;
        opened.wait();
    }

    std::atomic<bool> reached = false;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

TEST(VideoSenderThread, EndsAfterTheSendThatIsUnderWay) {
    Gate gate;
    RealHost machine;
    const auto send = [&](std::int64_t) {
        gate.pass();
        return Result<>();
    };
    ProToolsVideoSender sender(rate, Strategy::twice, {.send = send}, machine.scheduler, machine.clock);
    sender.apply({VideoSyncDrive::Locate{1}});
    EXPECT_TRUE(eventually([&] { return gate.reached.load(); }));
    sender.shutdown();
    EXPECT_FALSE(sender.waitUntilEnded(0.01));
    gate.open.set_value();
    EXPECT_TRUE(sender.waitUntilEnded(patience));
    // The strategy sends in pairs, but the second half is not sent after a shutdown.
    EXPECT_EQ(sender.stats().sent, 1);
}

TEST(VideoSenderThread, MissesNothingThatComesWhileItOpensTheLog) {
    for (const bool shutDown : {false, true}) {
        Gate gate;
        std::atomic<std::int64_t> last = -1;
        RealHost machine;
        const auto send = [&](std::int64_t us) {
            last = us;
            return Result<>();
        };
        const auto openLog = [&]() -> std::optional<AvidVideoEngineLog> {
            // Holds the sender's thread after the run was applied, so that the stop and the locate
            // arrive while it is still opening the log.
            gate.pass();
            return std::nullopt;
        };
        ProToolsVideoSender sender(rate, Strategy::twice, {send, openLog}, machine.scheduler, machine.clock);
        sender.apply({VideoSyncDrive::Run{VideoSyncClock::startingAt(rate, 10, machine.clock.uptime())}});
        EXPECT_TRUE(eventually([&] { return gate.reached.load(); }));
        sender.apply({VideoSyncDrive::Stop{}, VideoSyncDrive::Locate{2}});
        if (shutDown)
            sender.shutdown();
        gate.open.set_value();
        // The untouched -1 shows that a shutdown lets neither the run nor the locate out.
        if (shutDown)
            EXPECT_TRUE(sender.waitUntilEnded(patience) && last == -1);
        else
            EXPECT_TRUE(eventually([&] { return last == 2 * frameMicroseconds; }));
    }
}

} // namespace
} // namespace qm::testing
