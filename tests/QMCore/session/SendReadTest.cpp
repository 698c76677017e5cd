/*
 * Checks how a read of the session is decoded from JSON and how the exported session text inside
 * it is parsed. The text yields tracks, clips, fades and channel counts, from which come the fades
 * allowed around a clip and the number of tabs to expect. Text rows that can't be used are skipped
 * one by one, whereas a bad JSON value fails the whole read.
 */
#include "QMCore/session/ProToolsSendRead.h"
#include "QMCore/support/Json.h"

#include <gmock/gmock.h>

namespace qm {
namespace {

using ::testing::ElementsAre;

// Mixes line ends (CR LF, CR, LF and U+2028), padded columns, a plus sign, a no-break space and a
// track name set off by spaces instead of a tab, so that one parse meets them all.
constexpr std::string_view exported = "SESSION NAME:\tReel 1\r\n"
                                      "SAMPLE RATE:\t96000.000000\r\n"
                                      "1\t1\tBefore any track\t0\t10\t10\r\n"
                                      "\r\n"
                                      "TRACK NAME:\tDialog \u00a0\r"
                                      "CHANNEL \tEVENT \tCLIP NAME \tSTART TIME \tEND TIME \tDURATION \tSTATE\n"
                                      "1       \t1     \tFader Ride\t      1000\t     2000\t    1000\tUnmuted\n"
                                      "1       \t      \t(cross fade)\t    2000\t     2400\t     400\tUnmuted\n"
                                      "1       \t3     \tLine 2    \t     +2400\t     5000\t    2600\tUnmuted\u2028"
                                      "1       \t4     \tFade Out  \t      5000\t     5100\t     100\tUnmuted\n"
                                      "1       \t      \tNo event  \t      6000\t     7000\t    1000\tUnmuted\n"
                                      "2       \t1     \tFader Ride\t      1000\t     2000\t    1000\tUnmuted\n"
                                      "3       \t1     \tFive fields\t     1000\t     2000\n"
                                      "4       \t1     \tTimecodes \t01:00:00:00\t01:00:01:00\t00:00:01:00\tUnmuted\n"
                                      "TRACK NAME:   Empty\n"
                                      "TRACK NAME:\tFx\n"
                                      "1\t1\tEnds at the in point\t0\t500\t500\n"
                                      "1\t2\tDoor\t3000\t9000\t6000\n"
                                      "1\t\u4e00\tNumbered in words\t9000\t9500\t500\n"
                                      "1\tB\tLettered\t9500\t9600\t100\n";

// Takes JSON that parses, so a failure returned from here comes from decoding the values.
Result<ProToolsSendRead> decoded(std::string_view json) {
    return ProToolsSendRead::fromJson(Json::parse(json).value());
}

TEST(SessionInfoText, KeepsTheFirstChannelsClipsAndFadesAndSkipsTheRest) {
    const SessionInfoText info = SessionInfoText::parse(exported);

    EXPECT_EQ(info.sampleRate, 96000);
    EXPECT_THAT(
        info.tracks,
        ElementsAre(
            PTTrack{"Dialog", {{"Fader Ride", 1000, 2000}, {"Line 2", 2400, 5000}}}, PTTrack{"Empty"},
            PTTrack{"Fx",
                    {{"Ends at the in point", 0, 500}, {"Door", 3000, 9000}, {"Numbered in words", 9000, 9500}}}));
    // A fade is recognised by its name, with or without an event number.
    EXPECT_THAT(info.fades.at(0), ElementsAre(SessionInfoText::Fade{2000, 2400, "(cross fade)"},
                                              SessionInfoText::Fade{5000, 5100, "Fade Out"}));
    // The second channel's row adds to the count without repeating the clip. The rows for channels
    // 3 and 4 are unusable, so Dialog stays at 2. A track without rows counts as one channel.
    EXPECT_THAT(info.channelCounts, ElementsAre(2, 1, 1));
    EXPECT_EQ(SessionInfoText::parse(""), SessionInfoText{});
}

TEST(SessionInfoText, TakesOnlyASampleRateThatCanBeDividedBy) {
    // The good line comes first and is cut to a whole 44100; a refused one after it must not
    // replace it. 0.9 would be cut to 0, and 2147483648 is one more than 32 signed bits hold.
    for (const char* rate : {"0", "0.9", "-48000", "2147483648", "1e30", "nan", "fast", "48000 Hz", ""})
        EXPECT_EQ(SessionInfoText::parse(std::string("SAMPLE RATE:\t44100.9\nSAMPLE RATE:\t") + rate).sampleRate, 44100)
            << rate;
}

TEST(SessionInfoText, AllowsForTheLongestFadeThatMeetsEachEnd) {
    // For a clip from 1000 to 2000, fades meeting an end within 2 samples count and those 3
    // samples off don't. The longest at the start is 1001 − 498 = 503, at the end 2100 − 1998 =
    // 102.
    const FadeAllowance allowance =
        SessionInfoText{.fades = {{{500, 1000}, {498, 1001}, {0, 997}, {1998, 2100}, {2003, 9000}}}}.fadeAllowance();

    EXPECT_EQ(allowance(0, {"A", 1000, 2000}), (FadeLengths{503, 102}));
    // A track without fades allows none.
    EXPECT_EQ(allowance(1, {"A", 1000, 2000}), FadeLengths{});
}

TEST(ProToolsSendRead, DecodesEveryKeyAndNeedsOnlyTheSelection) {
    // Null stands for a missing key, and unknown keys are ignored.
    EXPECT_EQ(decoded(R"({"in": 0, "out": 480000, "link_track": null, "other": 1})").value(),
              ProToolsSendRead{.outSample = 480000});

    // 9007199254740993 is 2^53 + 1, which a double can't hold, so the test fails if sample
    // positions pass through floating point.
    const auto read = decoded(R"({"session": "Reel 1", "tc_rate": "STCR_Fps25", "in": -1, "out": 9007199254740993,
        "session_info": "TRACK NAME:\tFx", "pro_tools": "2024.6", "session_start": "00:59:58:00.00", "link_track": false,
        "movies": [{"path": "a.mov", "online": false}, {"path": "Media::b.mov", "online": true}]})");
    EXPECT_EQ(read.value(), (ProToolsSendRead{"Reel 1",
                                              "STCR_Fps25",
                                              -1,
                                              9007199254740993,
                                              SessionInfoText::parse("TRACK NAME:\tFx"),
                                              {{"a.mov", false}, {"Media::b.mov", true}},
                                              "2024.6",
                                              "00:59:58:00.00",
                                              false}));
    // Picks the movie that is online and turns each colon into a slash, so the doubled one stays
    // doubled.
    EXPECT_EQ(read->movie().value().posixPath(), "/Volumes/Media//b.mov");
}

TEST(ProToolsSendRead, FailsAsAWholeOnAMissingOrMistypedValue) {
    // A key that may be left out still fails the read when its value has the wrong type or is
    // incomplete. Sample positions must be whole numbers within 64 bits.
    for (const char* json :
         {"[]", R"({"out": 1})", R"({"in": "0", "out": 1})", R"({"in": 1.5, "out": 2})", R"({"in": 0, "out": 1e30})",
          R"({"in": 0, "out": 1, "movies": {}})", R"({"in": 0, "out": 1, "movies": [{"path": "a"}]})",
          R"({"in": 0, "out": 1, "movies": [3]})", R"({"in": 0, "out": 1, "link_track": 1})"})
        EXPECT_FALSE(decoded(json)) << json;
}

TEST(ProToolsSendRead, ReadsTheSessionStartFromItsFirstElevenCharacters) {
    const TimecodeMath math(FrameRate::fps25, 96000);

    // The subframes after the eleventh character are ignored: 59 min 58 s are 3598 s, times 96000
    // samples.
    EXPECT_EQ(ProToolsSendRead{.sessionStart = "00:59:58:00.00"}.startSample(math), 3598 * 96000);
    EXPECT_EQ(ProToolsSendRead{.sessionStart = "soon"}.startSample(math), 0);
    // An hour of timecode is 86400 frames, and at 24000/1001 a second they last 3603.6 s.
    EXPECT_DOUBLE_EQ(ProToolsSendRead::startSeconds("01:00:00:00", FrameRate::fps23976), 3603.6);
    EXPECT_EQ(ProToolsSendRead::startSeconds(std::nullopt, FrameRate::fps25), 0);
}

TEST(ProToolsSendRead, ExpectsTabsForTheClipsInsideTheSelection) {
    const ProToolsSendRead read{.inSample = 500, .outSample = 4000, .info = SessionInfoText::parse(exported)};

    EXPECT_EQ(read.expected(), (ExpectedTabs{.perClip = 3, .perChannel = 5, .perTrack = 2, .trackChannels = 3}));
}

} // namespace
} // namespace qm
