/*
 * Checks how frame rates are recognised and how timecodes, frame numbers, samples and labels turn
 * into one another. A rate and a sample rate make a TimecodeMath, which holds the samples per
 * frame as an exact fraction and works from that. Expected values are worked out by hand or by a
 * plain counter, so they don't lean on the arithmetic being tested. Negative positions, overflow
 * and rates of zero have set results too.
 */
#include "QMCore/model/TimecodeMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm {
namespace {

// The three values are the whole number of frames per label second, whether the rate is slowed by
// 1000/1001, and whether labels are dropped. So 30 with the first flag set is 29.97.
constexpr FrameRate fps2997{30, true, false};
constexpr FrameRate fps2997Drop{30, true, true};
constexpr auto largest = std::numeric_limits<std::int64_t>::max();
constexpr auto smallest = std::numeric_limits<std::int64_t>::min();

TEST(FrameRate, IsRecognisedFromANumberTheLogAndTheScriptingService) {
    EXPECT_EQ(FrameRate::fromFps(23.98), FrameRate::fps23976);
    EXPECT_EQ(FrameRate::fromFps(24), FrameRate::fps24);
    EXPECT_EQ(FrameRate::fromFps(30000.0 / 1001), fps2997);
    // Blanks and tabs around the text are ignored.
    EXPECT_EQ(FrameRate::fromTrace(" 29.97 Drop Frame\t"), fps2997Drop);
    EXPECT_EQ(FrameRate::fromTrace("29.97fps"), fps2997);
    EXPECT_EQ(FrameRate::fromPTSL("STCR_Fps2997Drop"), fps2997Drop);
    EXPECT_EQ(FrameRate::fromPTSL("SSTCR_Fps11988"), (FrameRate{120, true, false}));

    for (const double fps : {23.5, 0.0, std::nan("")})
        EXPECT_FALSE(FrameRate::fromFps(fps)) << fps;
    // Text must match a known spelling, so "24.0" is refused even though the number 24 is
    // accepted.
    for (const char* text : {"24.0", "drop", "", "24½"})
        EXPECT_FALSE(FrameRate::fromTrace(text)) << text;
    for (const char* name : {"STCR_25", "TCR_Fps25", "STCR_Fps26", "STCR_FpsDrop"})
        EXPECT_FALSE(FrameRate::fromPTSL(name)) << name;
}

TEST(Timecode, ParsesFourFieldsWithAnySeparators) {
    // Empty pieces between separators are skipped and a plus sign is allowed, so the last text
    // still gives four numbers.
    for (const char* text : {"01:02:03:04", "01:02:03;04", "01.02.03.04", "1::2:3:+4"})
        EXPECT_EQ(Timecode::parse(text), (Timecode{1, 2, 3, 4})) << text;
    // Minutes and seconds must stay below 60. Hours and frames have no upper limit here, since the
    // parser isn't told a rate.
    EXPECT_EQ(Timecode::parse("25:00:00:99"), (Timecode{25, 0, 0, 99}));
    for (const char* text : {"00:60:00:00", "00:00:60:00", "01:00:00", " 01:00:00:00", "1:2:3:4:5", "1:2:3:x", ""})
        EXPECT_FALSE(Timecode::parse(text)) << text;
}

TEST(Timecode, CutsPiecesAtTheSeparatorsItIsGiven) {
    using Pieces = Timecode::Pieces;
    // The first three pieces must be whole numbers, while the fourth is handed back as text. With
    // "." among the separators "03.12" splits into 3 and "12"; without it the text has three
    // pieces and is refused. Signs pass through unchanged.
    const struct {
        const char* text;
        const char* separators;
        std::optional<Pieces> pieces;
    } rows[] = {
        {"01:02:03;12.5", ":;", Pieces{1, 2, 3, "12.5"}},
        {"01:02:03.12", ":;.", Pieces{1, 2, 3, "12"}},
        {"01:02:03.12", ":;", std::nullopt},
        {"::1::2:3:4", ":", Pieces{1, 2, 3, "4"}},
        {"-1:-2:+3:x", ":", Pieces{-1, -2, 3, "x"}},
        {"1;2;3;4", ":", std::nullopt},
        {"1:60:00:00", ":", std::nullopt},
        {"1:00:60:00", ":", std::nullopt},
        {" 1:00:00:00", ":", std::nullopt},
        {"1:2:3:4:5", ":", std::nullopt},
        {"1:2.0:3:4", ":", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Timecode::pieces(row.text, row.separators), row.pieces) << row.text << " at " << row.separators;
}

/// Counts the way a timecode generator does, with none of the arithmetic under test.
Timecode nextDropFrame(Timecode timecode, std::int64_t nominal) {
    if (++timecode.frames < nominal)
        return timecode;
    timecode.frames = 0;
    if (++timecode.seconds < 60)
        return timecode;
    timecode.seconds = 0;
    // Minutes that aren't a multiple of ten start at label 2 at 30 frames, or 4 at 60. Minute 60
    // divides by ten, so the new hour starts at 0.
    if (++timecode.minutes % 10 != 0)
        timecode.frames = nominal / 15;
    if (timecode.minutes == 60)
        timecode = {timecode.hours + 1, 0, 0, 0};
    return timecode;
}

TEST(Timecode, DropFrameRoundTripsOverAWholeDay) {
    // A day has 1440 minutes, of which 1296 drop labels. At 30 that is 2,592,000 - 2 × 1296 =
    // 2,589,408 frames.
    for (const auto& [nominal, framesInADay] : {std::pair{30, 2'589'408}, {60, 5'178'816}}) {
        const FrameRate rate{nominal, true, true};
        std::int64_t index = 0;
        // Both directions are compared for each frame of the day. FAIL leaves the test at the
        // first mismatch, which avoids millions of messages.
        for (Timecode counted; counted.hours < 24; counted = nextDropFrame(counted, nominal), ++index)
            if (Timecode::fromFrameIndex(index, rate) != counted || counted.frameIndex(rate) != index)
                FAIL() << counted.text(true) << " at " << nominal << " should be frame " << index;
        EXPECT_EQ(index, framesInADay);
    }
}

TEST(Timecode, DropsNothingAtOtherRatesOrBeforeZero) {
    // The drop flag has no effect at 24: no label is skipped and the separator stays a colon.
    EXPECT_EQ(TimecodeMath({24, false, true}, 48000).labelAtSeconds(60), "00:01:00:00");
    // Below zero the fields all carry the sign and nothing is dropped: -1801 is one minute of 1800
    // frames and one frame more.
    EXPECT_EQ(Timecode::fromFrameIndex(-1801, fps2997Drop), (Timecode{0, -1, 0, -1}));
    EXPECT_EQ(Timecode::fromTotalFrames(1800, 30), (Timecode{0, 1, 0, 0}));
    EXPECT_EQ((Timecode{0, 1, 0, 2}).totalFrames(30), 1802);
}

TEST(TimecodeMath, ConvertsExactlyAndRoundsEachWayAsItShould) {
    const TimecodeMath film(FrameRate::fps23976, 48000);
    // One frame is 48000 × 1001 / 24000 = 2002 samples, and an hour of labels is 86,400 frames.
    EXPECT_EQ(film.sampleAt({1, 0, 0, 0}), 172'972'800);
    // Going from samples to frames rounds down, also below zero: sample -1 lies 2001/2002 into
    // frame -1.
    EXPECT_EQ(film.timecodeAtSample(172'972'799), (Timecode{0, 59, 59, 23}));
    EXPECT_EQ(film.framesAtSample(-1), (TimecodeMath::FramePosition{-1, 2001.0 / 2002}));
    // An hour of drop-frame labels is 107,892 frames of 1601.6 samples, or 172,799,827.2, rounded
    // to the nearest sample.
    EXPECT_EQ(TimecodeMath(fps2997Drop, 48000).sampleAt({1, 0, 0, 0}), 172'799'827);

    const TimecodeMath halves(FrameRate::fps24, 44100);
    // 44100 / 24 is 1837.5, kept as 3675/2. Halves round away from zero, which gives 1838 and
    // -1838.
    EXPECT_EQ(std::pair(halves.num, halves.den), std::pair(std::int64_t{3675}, std::int64_t{2}));
    EXPECT_EQ(halves.sampleAtFrame(1), 1838);
    EXPECT_EQ(halves.sampleAtFrame(-1), -1838);
}

TEST(TimecodeMath, LabelsCarryAFractionThatPrintsAsOne) {
    const TimecodeMath film(FrameRate::fps23976, 48000);
    EXPECT_EQ(film.labelAtSample(0, 2), "00:00:00:00");
    EXPECT_EQ(film.labelAtSample(1001, 2), "00:00:00:00+0.50");
    // 2001/2002 would print as 1.00 with two digits, so the label moves on to the next frame. With
    // no digits, sample 1500 is past the middle of its frame and does the same. labelAtSeconds
    // rounds down instead.
    EXPECT_EQ(film.labelAtSample(2001, 2), "00:00:00:01");
    EXPECT_EQ(film.labelAtSample(1500, 0), "00:00:00:01");
    EXPECT_EQ(film.labelAtSeconds(2001.0 / 48000), "00:00:00:00");
    // 60.07 seconds is frame 1800, the first of minute one, where labels 00 and 01 are skipped.
    EXPECT_EQ(TimecodeMath(fps2997Drop, 48000).labelAtSeconds(60.07), "00:01:00;02");
}

TEST(TimecodeMath, SurvivesWhatDoesNotFit) {
    const TimecodeMath math(fps2997Drop, 44100);
    EXPECT_EQ(math.checkedSampleAt({1, 0, 0, 0}), math.sampleAt({1, 0, 0, 0}));
    // The checked call returns nothing when the result doesn't fit; the plain one stops at the
    // nearest limit.
    for (const Timecode& huge : {Timecode{99'999'999'999'999, 0, 0, 0}, Timecode{0, 0, 0, largest}}) {
        EXPECT_FALSE(math.checkedSampleAt(huge));
        EXPECT_EQ(math.sampleAt(huge), largest);
    }
    EXPECT_EQ(math.sampleAt({smallest, smallest, smallest, smallest}), smallest);
    EXPECT_EQ(math.labelAtSeconds(std::nan("")), "00:00:00;00");
    EXPECT_EQ(math.labelAtSeconds(HUGE_VAL), math.labelAtSeconds(1e30));

    // A sample rate or nominal rate of zero gives the zero label instead of a division by zero.
    EXPECT_EQ(TimecodeMath(FrameRate::fps25, 0).labelAtSample(48000, 2), "00:00:00:00");
    EXPECT_EQ(TimecodeMath({.nominal = 0}, 48000).labelAtSeconds(1), "00:00:00:00");
}

} // namespace
} // namespace qm
