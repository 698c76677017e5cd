/*
 * Runs the controller that keeps a movie player in step with an editor's clock, and compares its
 * commands as text. Each reading goes through send(), which advances a simulated time and makes up
 * the player's position; finishSeek() reports that the player's seek is done. The controller has
 * one seek under way at a time, so a test must finish a seek before the next can go out. The
 * histogram and the trace that record such runs are tested at the end.
 */
#include "QMCore/follow/FollowController.h"

#include "QMCore/follow/ReadTrace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

using Mode = FollowController::Mode;

/// A controller for a tab that starts 5 s into a movie of 100 s. Its answers come in the trace's words.
class FollowControllerTest : public ::testing::Test {
protected:
    // Fresh controllers made inside a test do not get this length.
    FollowControllerTest() { controller.movieLength = 100; }

    // With an offset of 5 the movie time is the clock plus 5. An empty playing means that the
    // editor does not say.
    std::string read(double after, double clock, std::optional<bool> playing = std::nullopt) {
        return send(after, {.tab = "A", .clock = clock, .movieOffset = 5, .playing = playing});
    }
    std::string drag(double after, double clock) {
        return send(after, {.tab = "A", .clock = clock, .movieOffset = 5, .scrub = true});
    }
    /// A playing editor moves on between the readings that show one clock, and so does a player that keeps up.
    std::string send(double after, const EditorSample& sample) {
        now += after;
        // The clock starts as NAN, which differs from every value, so the first reading is always
        // taken as new.
        if (sample.clock != shown.clock)
            shown = {sample.clock, now};
        PlayerSnapshot player;
        // The player is placed where a movie in step would be, plus the wished lead. The fixed 5
        // must match the offset in read().
        if (playerAheadBy)
            player = {sample.clock + 5 + (now - shown.at) + *playerAheadBy, 1};
        return ReadTrace::text(controller.update(now, sample, player));
    }
    std::string finishSeek(double after = 0) { return ReadTrace::text(controller.seekFinished(now += after)); }

    /// Leaves the editor playing at 10.1, and the lead at its least.
    void startPlaying() {
        // At weight 1 the last seek alone sets the learned time. These seeks take no time, so the
        // lead falls to its least, 0.06 s.
        controller.tuning.seekWeight = 1;
        read(0, 10);
        finishSeek();
        read(0.1, 10.1);
        ASSERT_EQ(finishSeek(), "play");
    }
    /// The editor plays on for `seconds` more, and shows where it has come to.
    std::string playOn(double seconds) { return read(seconds, shown.clock + (now + seconds - shown.at)); }
    /// The editor shows its last clock again, some time after it first showed it.
    std::string showAgain(double seconds) { return read(seconds, shown.clock); }

    FollowController controller;
    double now = 1000;
    /// Absent for a player that stands.
    std::optional<double> playerAheadBy;
    /// The clock of the last reading, and when it first showed.
    struct {
        double clock = NAN;
        double at = 0;
    } shown;
};

TEST_F(FollowControllerTest, ParksStartsAheadByTheLearnedSeekTimeAndStops) {
    EXPECT_TRUE(controller.update(now, std::nullopt, {}).empty());
    EXPECT_EQ(controller.movieTarget(now), std::nullopt);
    // The first reading counts as a jump: the player is parked at 10 + 5.
    EXPECT_EQ(read(0, 10), "pause; seek 15.000 (jump)");
    EXPECT_EQ(finishSeek(0.1), "");
    // The movie is at 15.2 and the seek aims 0.152 further, since the editor plays on while the
    // player seeks.
    EXPECT_EQ(read(0.1, 10.2), "seek 15.352 then play (play start)");
    EXPECT_EQ(finishSeek(0.05), "play");
    // The reading is 0.05 s old by now, so the target has moved from 15.2 to 15.25.
    EXPECT_NEAR(*controller.movieTarget(now), 15.25, 1e-9);

    // The same clock 0.19 s after it first showed is still playback; at 0.21 s it counts as a
    // stop, and the player is put back on the exact time.
    EXPECT_EQ(read(0.14, 10.2), "");
    EXPECT_EQ(read(0.02, 10.2), "pause; seek 15.200 (stop)");
    EXPECT_EQ(finishSeek(), "");
    EXPECT_EQ(read(1, 10.2), "");
    EXPECT_EQ(controller.stats().plays, 1);
    // The jump, the play start and the stop.
    EXPECT_EQ(controller.stats().seeks, 3);
    EXPECT_EQ(controller.stats().seekTime.total, 3);
}

TEST_F(FollowControllerTest, TellsPlaybackFromAJump) {
    // From 10 the movie time is inside the movie; from 96, past its end, where there is no picture to start and the
    // editor's word is not asked.
    const struct {
        double from, after, step;
        std::optional<bool> playing;
        // A clock that keeps pace with the wall is playback. One that gains 0.25 in 0.03 s is a
        // jump, unless the editor says it plays. A step of 0.5 or a step back is a jump whatever
        // it says.
        Mode mode;
    } cases[]{
        {10, 0.25, 0.25, {}, Mode::play},    {10, 0.03, 0.25, {}, Mode::hold},    {10, 0.03, 0.25, true, Mode::play},
        {10, 9, 0.25, true, Mode::play},     {10, 0.25, 0.25, false, Mode::hold}, {10, 0.5, 0.5, true, Mode::hold},
        {10, 0.03, -0.03, true, Mode::hold}, {96, 0.25, 0.25, {}, Mode::play},    {96, 0.03, 0.25, {}, Mode::hold},
        {96, 0.03, 0.25, true, Mode::hold},  {96, 1, 0.1, {}, Mode::hold},        {96, 0.5, 0.5, {}, Mode::hold}};
    for (const auto& [from, after, step, playing, mode] : cases) {
        // Each case needs its own first reading, so that only the second is judged.
        controller.reset();
        read(1, from);
        read(after, from + step, playing);
        EXPECT_EQ(rawValue(controller.mode()), rawValue(mode)) << step << " in " << after << " from " << from;
        // A clock of 95 plus the offset is the movie's length of 100.
        EXPECT_EQ(controller.outsidePicture(), from > 95) << from;
    }
}

TEST_F(FollowControllerTest, KeepsOneSeekInFlightAndSendsOnlyTheNewestBehindIt) {
    EXPECT_EQ(drag(0, 1), "pause; seek 6.000 (drag)");
    // The first seek is still under way, so the new place is only remembered. The next drag
    // replaces it, and 6.030 is never sent.
    EXPECT_EQ(drag(0.03, 1.03), "pause");
    EXPECT_EQ(drag(0.03, 1.06), "pause");
    EXPECT_EQ(drag(0.03, 1.06), "");
    EXPECT_EQ(finishSeek(), "seek 6.060 (queued)");

    // Moving 0.03 in 0.03 s starts playback, but its seek has to wait as well.
    EXPECT_EQ(read(0, 1.09), "");
    // The reading's 6.09, plus its age of 2 s, plus a lead held to 0.6 gives 8.69.
    EXPECT_EQ(finishSeek(2), "seek 8.690 then play (queued)") << "from the reading's age and the longest lead";
    EXPECT_EQ(read(0, 3, false), "pause");
    EXPECT_EQ(finishSeek(), "seek 8.000 (queued)");

    controller.reset();
    // After a reset no seek is awaited, so this end is neither answered nor counted. The
    // statistics outlive the reset.
    EXPECT_EQ(finishSeek(), "");
    EXPECT_EQ(controller.stats().seekTime.total, 3);
}

TEST_F(FollowControllerTest, IsBlackOutsideTheMovieAndComesBackAsTheEditorMoves) {
    // 96 + 5 lies past the end, so the picture goes black and the player waits at 100.
    EXPECT_EQ(read(0, 96), "pause; black; seek 100.000 (jump)");
    EXPECT_EQ(read(1, 97), "");
    // The picture returns at once, but the seek for it is queued, since the first one has not been
    // finished.
    EXPECT_EQ(read(1, 94), "picture back");
    EXPECT_EQ(read(1, -6), "pause; black");
    EXPECT_EQ(finishSeek(), "") << "what was queued is dropped";
    EXPECT_EQ(controller.stats().outsidePicture, 2);

    controller.reset();
    read(1, 94.8);
    finishSeek();
    EXPECT_EQ(read(0.1, 94.9), "seek 100.000 then play (play start)") << "not beyond the movie's end";
    EXPECT_EQ(finishSeek(), "play");
    EXPECT_EQ(read(0.1, 95), "pause; black; seek 100.000 (jump)") << "the movie's length is past its last frame";

    controller = FollowController();
    const auto preRoll = [&](double clock) { return send(0.1, {.tab = "A", .clock = clock, .movieOffset = -1}); };
    // The offset of -1 puts the movie time at -0.15, before its start, so the player waits at 0.
    EXPECT_EQ(preRoll(0.85), "pause; black; seek 0.000 (jump)");
    EXPECT_EQ(preRoll(0.95), "");
    EXPECT_EQ(finishSeek(0.02), "");
    // The editor was already playing in the black. On entering the movie at 0.05 the player starts
    // right away, with a lead of 0.16.
    EXPECT_EQ(preRoll(1.05), "picture back; seek 0.210 then play (play start)");
    EXPECT_EQ(finishSeek(), "play");
    EXPECT_EQ(controller.stats().plays, 1);
}

TEST_F(FollowControllerTest, PausesOnceOnAnUnmappedTabAndJumpsToAnother) {
    startPlaying();
    controller.tuning.confirmJumpsWhilePlaying = true;
    // A change of tab is acted on at once, even with confirmation switched on: 10.2 + 50 + 0.06.
    EXPECT_EQ(send(0.1, {.tab = "B", .clock = 10.2, .movieOffset = 50}), "seek 60.260 then play (jump while playing)");
    // No offset means the tab has no place in the movie. The pause is sent once, and the play that
    // was to follow the seek is dropped.
    EXPECT_EQ(send(0.1, {.tab = "C", .clock = 1}), "pause");
    EXPECT_EQ(send(0.1, {.tab = "C", .clock = 2}), "");
    EXPECT_FALSE(controller.isMapped());
    EXPECT_EQ(finishSeek(), "");
}

TEST_F(FollowControllerTest, NudgesTheRateAgainstTheDrift) {
    startPlaying();
    // At weight 1 the average is just the latest reading, so each step's drift acts directly.
    controller.tuning.driftWeight = 1;
    const struct {
        double after, drift;
        const char* commands;
        /// The editor shows the clock it showed last, as it does for a few readings while it plays.
        bool again = false;
    } steps[]{{0.3, 0.02, ""},
              {0.3, 0.05, "rate 0.960"},
              {0.1, -0.05, ""},
              {0.2, 0.054, ""},
              {0.1, -0.05, ""},
              {0.2, -0.05, "rate 1.040"},
              {0.3, 0.03, "rate 0.976"},
              {0.3, 0.3, "rate 0.940"},
              {0.3, -0.3, "rate 1.060"},
              {0.3, -0.02, "rate 1.000"},
              {0.1, 0, ""},
              {0.18, 0, "", true},
              {0.3, NAN, ""}};
    for (const auto& [after, drift, commands, again] : steps) {
        playerAheadBy = drift;
        EXPECT_EQ(again ? showAgain(after) : playOn(after), commands) << drift << " after " << after;
    }
    EXPECT_EQ(controller.stats().rateNudges, 6);
    EXPECT_EQ(controller.stats().drift.total, 11) << "not the first, so soon after the seek, nor the last";
}

TEST_F(FollowControllerTest, CountsEachReadingsDriftAndAveragesAfreshAfterASeekOrAStop) {
    startPlaying();
    playerAheadBy = 0.1;
    EXPECT_EQ(playOn(0.3), "");
    // Each reading moves the average by a fifth of the way: 0.02, then 0.02 + 0.2 * 0.08 = 0.036,
    // and 1 - 0.8 * 0.036 rounds to 0.971. The first reading came too soon after the seek to be
    // counted, but it did enter the average.
    EXPECT_EQ(playOn(0.3), "rate 0.971");
    EXPECT_NEAR(controller.smoothedDrift(), 0.036, 1e-9);
    EXPECT_EQ(controller.stats().drift.total, 1);
    EXPECT_NEAR(controller.stats().drift.maxMs, 100, 1e-9) << "the reading's drift, not the average";

    EXPECT_EQ(read(0.03, 30), "seek 35.060 then play (jump while playing)");
    EXPECT_EQ(finishSeek(), "play");
    // The old drift says nothing about the position after a seek, so averaging starts again from
    // 0.
    EXPECT_EQ(controller.smoothedDrift(), 0);
    EXPECT_EQ(playOn(0.3), "");
    EXPECT_NEAR(controller.smoothedDrift(), 0.02, 1e-9);
    // When the editor itself says that it has stopped, the clock need not stand for 0.2 s first.
    EXPECT_EQ(read(0.03, controller.lastClock(), false), "pause; seek 35.300 (stop)");
    EXPECT_EQ(controller.smoothedDrift(), 0);
}

TEST_F(FollowControllerTest, TakesAClockThatOutrunsTheWallForAJumpDuringPlayWhateverTheEditorSays) {
    startPlaying();
    // The clock gains 0.3 in 0.03 s. While holding, the editor's word would make a similar step a
    // play start; during play it does not help.
    EXPECT_EQ(read(0.03, 10.4, true), "seek 15.460 then play (jump while playing)");
    EXPECT_EQ(finishSeek(), "play");
    EXPECT_EQ(read(0.03, 10.43, true), "");
}

TEST_F(FollowControllerTest, SeeksWhenTheSmoothedDriftIsTooLargeToNudge) {
    const struct {
        double ahead;
        const char* nudge;
    } cases[]{{1, "rate 0.940"}, {-1, "rate 1.060"}};
    for (const auto& [ahead, nudge] : cases) {
        controller = FollowController();
        startPlaying();
        playerAheadBy = ahead;
        // The average grows 0.2, 0.36, 0.488, 0.59 and passes the limit at the fourth reading. The
        // seek goes to 10.22 + 5 + 0.06 = 15.28, and nothing more is sent while it runs.
        for (const char* commands : {nudge, "", "", "seek 15.280 then play (hard resync)", ""})
            EXPECT_EQ(playOn(0.03), commands) << ahead;
        EXPECT_EQ(controller.stats().hardResyncs, 1);
        EXPECT_EQ(controller.smoothedDrift(), 0);
    }
}

TEST_F(FollowControllerTest, ActsOnAJumpDuringPlayOnlyWhenConfirmedIfSoTuned) {
    startPlaying();
    controller.tuning.confirmJumpsWhilePlaying = true;
    // Held back until a second reading bears it out. The next one is back where playback should
    // be, so this was a misread.
    EXPECT_EQ(read(0.03, 70), "");
    EXPECT_EQ(read(0.03, 10.16), "");
    EXPECT_EQ(controller.stats().misreadsSkipped, 1);

    EXPECT_EQ(read(0.03, 70), "");
    EXPECT_EQ(read(0.6, 70.6), "") << "too late to confirm";
    // A place unlike the one in doubt starts a new wait; 40.3 after 0.2 s is near enough to
    // confirm it.
    EXPECT_EQ(read(0.03, 40), "");
    EXPECT_EQ(read(0.2, 40.3), "seek 45.360 then play (jump while playing)");
    EXPECT_EQ(finishSeek(), "play");

    // Replaces the whole tuning, so confirmation is off again. The player is parked at the exact
    // 25, with no lead.
    controller.tuning = {.holdOnJumpWhilePlaying = true};
    EXPECT_EQ(read(0.03, 20), "pause; seek 25.000 (jump while playing)");
    EXPECT_EQ(controller.mode(), Mode::hold);
}

TEST(HistogramTest, GivesUpperEdgesAndTheLargestValueBeyondTheBuckets) {
    Histogram histogram(2, 100);
    // Values that are not finite are dropped, so the histogram is still empty and has no
    // percentile.
    for (const double ignored : {NAN, INFINITY})
        histogram.add(ignored);
    EXPECT_EQ(histogram.percentile(0.5), std::nullopt);
    // Buckets are 2 wide: -5, 0 and 1.9 fall in the first, whose upper edge is 2, and 4 falls in
    // the one that ends at 6. 1e300 lies beyond them and is reported as itself.
    for (const double ms : {-5.0, 0.0, 1.9, 4.0, 1e300})
        histogram.add(ms);
    EXPECT_EQ(histogram.percentile(0.5), 2);
    EXPECT_EQ(histogram.percentile(0.95), 6);
    EXPECT_EQ(histogram.percentile(1), 1e300);
}

TEST(ReadTraceTest, WritesChangesAndEventsAndCountsTheRest) {
    ReadTrace trace({"build 1"}, 100);
    // The tab name contains a tab character, which must become a space or it would shift the
    // columns.
    ReadTrace::Reading reading{
        .t = 1, .readMs = 2, .tab = "A\tB", .clock = 3, .mode = "hold", .mouse = {{100.4, 20.6}}};
    trace.add(reading);
    trace.event(1.5, "seek done", {3, 1}, {PlayCommand{}});
    // Only the read time differs, so no row is written. The next row carries this reading as one
    // held, with its 9 ms as the longest read.
    reading.readMs = 9;
    trace.add(reading);
    reading.readMs = 1;
    reading.buttons = 1;
    reading.front = true;
    trace.add(reading);
    // A command gets a row even if nothing else has changed.
    reading.commands = {PauseCommand{}};
    trace.add(reading);
    EXPECT_EQ(trace.text(),
              "# build 1\n"
              "t\theld\tmax_read_ms\ttab\tclock\tplaying\tsel_start\tsel_end\tpointer_t\tfollow\tmode\toutside\tfront\t"
              "button\tmouse_x\tmouse_y\tplayer_t\tplayer_rate\tcommands\n"
              "1.000\t0\t2.0\tA B\t3.000\t-\t-\t-\t-\t-\thold\t0\t-\t0\t-\t-\t0.000\t0.000\t\n"
              "1.500\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t3.000\t1.000\tseek done; play\n"
              "1.000\t1\t9.0\tA B\t3.000\t-\t-\t-\t-\t-\thold\t0\t1\t1\t100\t21\t0.000\t0.000\t\n"
              "1.000\t0\t1.0\tA B\t3.000\t-\t-\t-\t-\t-\thold\t0\t1\t1\t100\t21\t0.000\t0.000\tpause\n");
}

TEST(ReadTraceTest, LetsTheOldestRowsGoATenthOverItsCap) {
    // Rows are let go in one batch: 11 rows are still kept under a cap of 10, and the twelfth cuts
    // them back to 10, which removes rows 0 and 1.
    ReadTrace trace({}, 10);
    for (int t = 0; t < 11; ++t)
        trace.event(t, "x", {});
    EXPECT_EQ(trace.dropped(), 0);
    trace.event(11, "x", {});
    EXPECT_TRUE(trace.text().starts_with("# the first 2 lines were let go (kept the last 10)\nt\t"));
    EXPECT_TRUE(trace.lines().front().starts_with("2.000\t"));
}

} // namespace
} // namespace qm
