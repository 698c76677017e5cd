/*
 * Feeds a drive with readings of the editor's clock and compares the text of the actions it
 * returns. While the editor is stopped the drive locates to single frames; while it plays, the
 * drive runs timecode and corrects its speed. The fixture keeps the time, the drive and the
 * collected actions, so the order of calls within a test matters. The last test compares the MIDI
 * messages byte by byte.
 */
#include "QMCore/video/VideoSyncDrive.h"

#include "QMCore/support/Text.h"
#include "QMCore/video/MIDITimecode.h"

#include <gmock/gmock.h>

#include <cmath>

namespace qm {
namespace {

constexpr FrameRate dropFrameRate{.nominal = 30, .pulled = true, .dropFrame = true};

/// At 25 frames a second, on a tab that starts at 01:00:00:00.
class Drive : public ::testing::Test {
protected:
    /// The next reading, a thirtieth of a second later.
    std::string read(double clock, bool playing = false) {
        // Time moves on before each reading, so now is the time of the latest one and can be
        // passed straight to repark or clock.
        now += 1.0 / 30;
        // Clock 1 plus the offset of 3600 is 3601 s, which is frame 90025 at 25.
        const EditorSample sample{.tab = "1", .clock = clock, .movieOffset = 3600, .playing = playing};
        return traceWords(drive.update(now, sample));
    }

    /// Gives the editor's clock at the end.
    double play(double from, double seconds, double speed = 1) {
        double clock = from;
        // Each reading moves the editor on by speed / 30 s. Actions pile up in done, which isn't
        // cleared between calls.
        for (int tick = 0; tick < seconds * 30; ++tick)
            done += read(clock += speed / 30, true);
        return clock;
    }

    double now = 50;
    std::string done;
    VideoSyncDrive drive = *VideoSyncDrive::fromRate(FrameRate::fps25, {});
};

TEST_F(Drive, LocatesOncePerFrameWhileStopped) {
    // Before the first reading there is no position to go back to.
    EXPECT_EQ(traceWords(drive.repark(now)), "");
    EXPECT_EQ(read(1), "locate frame 90025");
    // 1.03 s is 25.75 frames, still frame 25, so nothing is sent.
    EXPECT_EQ(read(1.03), "");
    // Just under 2 s must count as frame 50, or rounding noise would park one frame early.
    EXPECT_EQ(read(2 - 1e-9), "locate frame 90050");
    EXPECT_EQ(traceWords(drive.repark(now)), "locate frame 90050");
    // reset forgets the last frame sent, so the same position is located again afterwards.
    EXPECT_EQ(traceWords(drive.reset()), "");
    EXPECT_EQ(read(2), "locate frame 90050");
    EXPECT_EQ(drive.locates(), 4);
}

TEST_F(Drive, RunsFromWhereTheEditorPlaysAndParksWhereItStops) {
    read(1);
    const double clock = play(1, 1);
    EXPECT_EQ(done, "timecode from frame 90025");
    EXPECT_NEAR(drive.clock()->seconds(now), 3600 + clock, 1e-6);
    // repark does nothing during a run, since a locate would disturb the moving timecode.
    EXPECT_EQ(traceWords(drive.repark(now)), "");
    // The first reading that isn't playing ends the run, then parks; the stop has to come before
    // the locate.
    EXPECT_EQ(read(1), "timecode stops, locate frame 90025");

    play(1, 1);
    EXPECT_EQ(drive.runs(), 2);
    EXPECT_EQ(traceWords(drive.reset()), "timecode stops");
}

TEST_F(Drive, KeepsUpWithAFastEditorByItsSpeedAlone) {
    read(0);
    // At 1% too fast the editor gains 0.2 s, or 5 frames, in 20 s. The drive must absorb that
    // within one frame, 0.04 s, without starting a second run.
    const double clock = play(0, 20, 1.01);
    EXPECT_THAT(done, ::testing::HasSubstr("speed 1.0"));
    EXPECT_EQ(drive.runs(), 1);
    EXPECT_NEAR(drive.clock()->seconds(now), 3600 + clock, 0.04);
}

TEST_F(Drive, PassesOverTimesThatNoTimelineHas) {
    for (const double clock : {std::nan(""), HUGE_VAL, 1e30})
        EXPECT_EQ(read(clock), "");
}

TEST(VideoSyncDrive, RefusesRatesThatMIDICannotCarry) {
    EXPECT_TRUE(VideoSyncDrive::fromRate(dropFrameRate, {}));
    // 48 isn't one of MIDI timecode's rates; anyRate lifts the refusal.
    EXPECT_FALSE(VideoSyncDrive::fromRate({.nominal = 48}, {}));
    EXPECT_TRUE(VideoSyncDrive::fromRate({.nominal = 48}, {.anyRate = true}));
}

TEST(MIDITimecode, SpellsOutTheStandardsBytes) {
    const auto cycle = [](std::int64_t first, FrameRate rate) {
        std::string bytes;
        // Eight quarter frames carry one whole timecode, and the index counts quarters, so a cycle
        // for frame n starts at 4 × n.
        for (std::int64_t index = first; index < first + 8; ++index)
            bytes += *MIDITimecode::quarterFrame(index, rate);
        return bytes;
    };
    // The rate sits in the upper bits of the hour byte: 1 o'clock at 25 is 21 in hex. Frame -3 is
    // clamped to zero. Drop-frame 1800 is labelled 00:01:00;02, as two labels are skipped there,
    // and hour 25 wraps to 01. A negative quarter-frame index or a rate of 50 gives no message.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {MIDITimecode::locate(90'000, FrameRate::fps25), "f07f7f064406012100000000f7"},
        {MIDITimecode::locate(-3, {.nominal = 30}), "f07f7f064406016000000000f7"},
        {MIDITimecode::fullFrame(1800, dropFrameRate), "f07f7f010140010002f7"},
        {MIDITimecode::fullFrame(25 * 86'400 + 23, FrameRate::fps23976), "f07f7f010101000017f7"},
        // 23:59:58:24
        {cycle(4 * 2'159'974, FrameRate::fps25), "f108f111f12af133f14bf153f167f173"},
        {MIDITimecode::quarterFrame(-1, FrameRate::fps25), ""},
        {MIDITimecode::locate(0, {.nominal = 50}), ""}};
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(hexText(bytes.value_or("")), expected);
}

} // namespace
} // namespace qm
