/*
 * Checks the decisions and wording behind driving Pro Tools' own video. playback turns the
 * session's facts into a strategy with the reason shown to the user, the position functions
 * convert between frames, seconds, samples and microseconds, and the word functions build the
 * report lines. Method 3 is held back unless rate, engine version and video log all allow it; in
 * these cases Method 1 then takes its place.
 */
#include "QMCore/video/ProToolsVideo.h"

#include "QMCore/video/DriveWords.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace qm::ProToolsVideo {
namespace {

// 30000/1001 frames a second; dropping affects the labels, not the speed.
constexpr FrameRate drop2997{.nominal = 30, .pulled = true, .dropFrame = true};
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

TEST(ProToolsVideo, UsesMethod3OnlyWhereItIsProven) {
    const std::string proven = "25.6.0.497";
    const FrameRate pal = FrameRate::fps25;
    // The facts are the session's rate, the engine's version, whether its video log was found, the
    // chosen method and the hidden default. A recognised hidden default beats the chosen method,
    // but "Twice" with a capital isn't recognised. Asking for "twice" there doesn't skip the
    // conditions, as the last case shows. They are tested in the order rate, engine running,
    // version, log, and the first to fail supplies the reason.
    const std::vector<std::pair<PlaybackFacts, Playback>> cases = {
        {{pal, proven, true, PTVideoMethod::one}, {Strategy::perFrame, "Method 1"}},
        {{drop2997, {}, false, PTVideoMethod::two, "Twice"}, {Strategy::engineTick, "Method 2"}},
        {{pal, proven, true, PTVideoMethod::three, "tick"}, {Strategy::engineTick, "the hidden default"}},
        {{pal, proven, true, PTVideoMethod::three}, {Strategy::twice, "Method 3 · Avid Video Engine 25.6.0.497"}},
        {{FrameRate::fps23976, "25.6.0.479", true, PTVideoMethod::one, "twice"},
         {Strategy::twice, "the hidden default · Avid Video Engine 25.6.0.479"}},
        {{drop2997, {}, false, PTVideoMethod::three},
         {Strategy::perFrame, "Method 3 is only for 23.976, 24 and 25 sessions: Method 1 instead"}},
        {{pal, {}, false, PTVideoMethod::three},
         {Strategy::perFrame, "Method 3 needs Pro Tools' video engine running, to read its version: Method 1 instead"}},
        {{pal, "26.0.0.100", false, PTVideoMethod::three},
         {Strategy::perFrame, "Method 3 isn't tried on Avid Video Engine 26.0.0.100 yet (tried: 25.6.0.479, "
                              "25.6.0.497): Method 1 instead"}},
        {{pal, proven, false, PTVideoMethod::one, "twice"},
         {Strategy::perFrame, "Method 3 needs Pro Tools' video log, which wasn't found: Method 1 instead"}}};
    for (const auto& [facts, expected] : cases)
        EXPECT_EQ(playback(facts), expected) << playback(facts).why;
}

TEST(ProToolsVideo, CountsPositionsExactlyOrNotAtAll) {
    EXPECT_EQ(microseconds(-5, FrameRate::fps25), 0);
    // One frame lasts 41708.33 µs. Frame 2 must be worked out from the start, giving 83417;
    // doubling the rounded 41708 would give 83416, and the error would grow with each frame.
    EXPECT_EQ(microseconds(1, FrameRate::fps23976), 41'708);
    EXPECT_EQ(microseconds(2, FrameRate::fps23976), 83'417);
    EXPECT_EQ(microseconds(90'000, FrameRate::fps25), 3'600'000'000);
    // About 9.2e15 frames of 40000 µs each don't fit in 64 bits, so there is no result rather than
    // a wrapped one.
    EXPECT_EQ(microseconds(largest / 1000, FrameRate::fps25), std::nullopt);
    EXPECT_EQ(microseconds(1.0000006), 1'000'001);
    EXPECT_EQ(microseconds(std::nan("")), 0);
    EXPECT_EQ(microseconds(1e14), std::nullopt);

    // The subframe part after the dot is ignored.
    EXPECT_EQ(startSeconds("01:00:00:00.5", FrameRate::fps25), 3600);
    // An hour of drop-frame labels holds 107892 frames, and at 30000/1001 a second they last
    // 3599.9964 s.
    EXPECT_NEAR(*startSeconds("01:00:00;00", drop2997), 3599.9964, 1e-6);
    EXPECT_EQ(startSeconds("Bars|Beats", FrameRate::fps25), std::nullopt);

    // With 0 as the second argument the position is taken as seconds: 3602 s at 25 is frame 90050.
    EXPECT_EQ(handBackFrame(2, 0, 3600, FrameRate::fps25), 90'050);
    // At 48 kHz a 23.976 frame lasts exactly 2002 samples, and 3603.6 s is frame 86400. The first
    // and last sample of each frame must both give that frame, although 3603.6 has no exact double
    // and could tip the first one into the frame before.
    for (std::int64_t frame = 0; frame < 200; ++frame) {
        ASSERT_EQ(handBackFrame(2002 * frame, 48'000, 3603.6, FrameRate::fps23976), 86'400 + frame);
        ASSERT_EQ(handBackFrame(2002 * frame + 2001, 48'000, 3603.6, FrameRate::fps23976), 86'400 + frame);
    }
}

TEST(ProToolsVideo, WordsRatesWindowsAndPlaces) {
    // Coordinates are printed with their fraction cut off, so 120.9 reads 120. Being 0.9 or 1.5
    // off still counts as the same place, while a height 2 off doesn't.
    const TopLeftRect place{120.9, 80, 960, 540};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {tierLine(FrameRate::fps23976, Strategy::twice), "23.976: best effort, Method 3"},
        {tierLine(drop2997, Strategy::engineTick), "29.97 drop: best effort"},
        {tierLine({.nominal = 60, .pulled = true}, Strategy::perFrame), "59.94: best effort, Method 1"},
        {windowWords(PTVideoWindow::automatic, NoCard{}),
         "opened if it's closed (Automatic: Pro Tools has no video card)"},
        {windowWords(PTVideoWindow::automatic, NamedCard{"Io"}),
         "left as it is (Automatic: Pro Tools sends its picture to Io)"},
        {windowWords(PTVideoWindow::open, NamedCard{"Io"}),
         "opened if it's closed (your setting; Pro Tools sends its picture to Io)"},
        {windowWords(PTVideoWindow::leave, UnknownCard{}),
         "left as it is (your setting; whether Pro Tools has a video card isn't known)"},
        {placeWords(place, std::nullopt), "at 120,80 960×540 (not seen before this run)"},
        {placeWords(place, TopLeftRect{120, 81.5, 960, 540}), "at 120,80 960×540, where it was"},
        {placeWords(place, TopLeftRect{120, 80, 960, 542}), "at 120,80 960×540, NOT where it was (120,80 960×542)"}};
    for (const auto& [words, expected] : cases)
        EXPECT_EQ(words, expected);
}

TEST(ProToolsVideo, SumsUpAMethod3Drive) {
    // Each counter has its own value, so two that were swapped in the text would show. seconds
    // counts the second sends, not time.
    ProToolsVideoStats stats{.sent = 40, .failed = 1, .seconds = 19, .tips = 2, .stops = 3, .stopped = 1.12};
    // Listed from the slowest pace to the fastest, the reverse of the order in the text: 6 belongs
    // to 21.5 a second and 4 to 10.
    stats.pairsAt = {4, 5, 6};
    stats.stepsDown = 7;
    stats.stepsUp = 8;
    stats.handleSlows = 9;
    stats.plain = 10;
    stats.dropped = 11;
    // Median and 95% are upper bounds, so one answer of 2.2 ms reads ≤ 3, while the slowest is the
    // rounded value itself, 2. Timings without a sample show a dash.
    stats.answers.add(2.2);
    // This drive never receives a reading, so its locates and plays are 0.
    EXPECT_EQ(DriveWords::proToolsVideo(*VideoSyncDrive::fromRate(FrameRate::fps25, {}), Strategy::twice, stats),
              "25: best effort, Method 3 · playback Method 3, each frame twice, 21.5 frames a second · locates 0 · "
              "plays 0 · UpdateVideo sent 40, failed 1 · second sends 19 · sends after their moment ≤ – ms median, "
              "≤ – ms 95%, – ms latest · new frames at 21.5 a second: 6, 14 a second: 5, 10 a second: 4 · the pace "
              "stepped down 7 time(s), up 8, and left the top pace for a handle 9 time(s) · fast scrub came on 2 "
              "time(s) · 3 stop(s) inside a play, sending stopped 1.1 s in all · 10 play(s) went on one locate per "
              "frame after their stop · the engine dropped 11 command(s) · answers ≤ 3 ms median, ≤ 3 ms 95%, 2 ms "
              "slowest");
}

} // namespace
} // namespace qm::ProToolsVideo
