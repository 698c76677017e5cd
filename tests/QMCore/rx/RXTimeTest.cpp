/*
 * Checks how a clock text becomes a position in seconds within a tab. The conversion weighs the
 * text against the time setting, the ruler label and the tab's length and stamp, and returns
 * either a reading or a typed problem that can be put into words. Source times count from the
 * stamp, so they need one, while plain times count from the tab's start. The last test covers how
 * the setting itself is decoded from stored preference values.
 */
#include "QMCore/rx/RXTime.h"

#include <gtest/gtest.h>

#include <bit>

namespace qm {
namespace {

using enum RXTimeFormat;

// The exact fraction matters: readings are compared for equality, so a label saying "29.97" has to
// yield this value and not the rounded one.
constexpr double fps2997 = 30000.0 / 1001;
/// Twelve minutes, from one hour on.
constexpr RXTabTime stamped{48000, 48000 * 720, 48000 * 3600};
// As long as the stamped tab but without a stamp, so a Source Time has nothing to count from.
constexpr RXTabTime unstamped{48000, 48000 * 720};

TEST(RXTime, ReadsEveryUnitAsAPositionInTheTab) {
    // The last field of a reading is false when the text fits the tab only in another format than
    // the one set. "01:00:05.000" as Time would be 3605 s in a 720 s tab, so it is read as Source
    // Time: 3605 − 3600 = 5 s. A label's usable rate beats the setting's. Drop-frame counting
    // skips labels: 00:01:00;02 is 1800 + 2 − 2 frames, or 60.06 s at 29.97, and ten minutes are
    // 18000 − 18 = 17982 frames.
    const struct {
        const char* text;
        RXTimeSetting setting;
        const char* label;
        RXTimeReading reading;
    } cases[]{
        {" 72000 ", {samples}, "", {1.5, samples, {}, true}},
        {"00:00:05.000", {time}, "", {5, time, {}, true}},
        {"00:12:00.200", {}, "", {720.2, time, {}, false}},
        {"01:00:05.000", {sourceTime}, "", {5, sourceTime, {}, true}},
        {"01:00:05.000", {time}, "", {5, sourceTime, {}, false}},
        {"00:00:05.000", {sourceTime}, "", {5, time, {}, false}},
        {"00:59:59.800", {sourceTime}, "", {-0.2, sourceTime, {}, true}},
        {"00:00:02:12.5", {timecode, 25}, "", {2.5, timecode, 25, true}},
        {"00:00:02:12", {timecode, 25}, "Timecode | 24fps", {2.5, timecode, 24, true}},
        {"00:00:02:12", {timecode, 24}, "30 FPS | 8 fps", {2.5, timecode, 24, true}},
        {"01:00:02:12", {sourceTimecode, 24}, "", {2.5, sourceTimecode, 24, true}},
        {"00:01:00;02", {timecode, fps2997}, "", {60.06, timecode, fps2997, true}},
        {"00:10:00:00", {timecode}, "29.97 DF fps", {17982 / fps2997, timecode, fps2997, true}},
        {"00:10:00:00", {timecode}, "29.97 NDF fps", {600.6, timecode, fps2997, true}},
        {"00:01:00;04", {timecode}, "59.94 fps", {60.06, timecode, 2 * fps2997, true}},
        {"00:01:00;00", {timecode, 25}, "", {60, timecode, 25, true}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.text) + " " + each.label);
        auto reading = RXTime::convert(each.text, each.setting, each.label, stamped);
        ASSERT_TRUE(reading) << RXTime::description(reading.error());
        // Compares the seconds within a small margin and, in the same step, replaces them with the
        // expected value. Otherwise rounding in the last digits would fail the comparison of the
        // whole reading that follows.
        EXPECT_NEAR(std::exchange(reading->seconds, each.reading.seconds), each.reading.seconds, 1e-9);
        EXPECT_EQ(*reading, each.reading);
    }
}

TEST(RXTime, TheSettingDecidesWhenBothTwinsFit) {
    // A minute long from 10 s on, so 15 s fits both ways: as Time it is 15 s into the tab, as
    // Source Time 15 − 10 = 5 s.
    const RXTabTime tab{48000, 48000 * 60, 48000 * 10};
    EXPECT_EQ(RXTime::convert("0:00:15.0", {time}, "", tab).value().seconds, 15);
    EXPECT_EQ(RXTime::convert("0:00:15.0", {sourceTime}, "", tab).value().seconds, 5);
}

TEST(RXTime, SaysWhyAClockCannotBeRead) {
    // The limits sit close to those accepted above: 0.2 s past either end of the tab is still
    // read, 0.3 s is refused.
    const struct {
        const char* text;
        RXTimeSetting setting;
        std::optional<RXTabTime> tab;
        const char* why;
    } cases[]{
        {"48000", {}, std::nullopt, "\"48000\" isn't a time format Quillmar reads"},
        {"00:00:01:00", {}, stamped, "\"00:00:01:00\" is a timecode, and RX's frame rate isn't readable"},
        {"01:00:05.000",
         {sourceTime},
         unstamped,
         "Source Time (h:m:s) needs the tab's stamp, and the send's file has none"},
        {"00:12:00.300", {time}, stamped, "read as Time (h:m:s) it is 720.300 s, outside the tab (0–720.000 s)"},
        {"00:59:59.700",
         {sourceTime},
         stamped,
         "read as Source Time (h:m:s) it is -0.300 s, outside the tab (0–720.000 s)"},
    };
    for (const auto& each : cases) {
        const auto reading = RXTime::convert(each.text, each.setting, "", each.tab);
        EXPECT_EQ(reading ? "read" : RXTime::description(reading.error()), each.why);
    }
    // Covers a missing field, minutes of 60, a frame number above the rate, signs, exponents and
    // overflow. 400000000000000 hours still fit 64 bits as seconds (1.44e18), but not as frames at
    // 30 a second.
    for (const char* text : {"", "1 bar", "01:02:03", "00:60:00:00", "00:00:00:31", "00:00:00:1e1", "00:00:00:-1",
                             "0:-9223372036854775807:0:0", "9223372036854775807:00:00:00", "400000000000000:0:0;0"})
        EXPECT_EQ(RXTime::convert(text, {timecode, 30}, "", stamped),
                  failWith<RXTime::Problem>(RXTime::Unreadable{text}))
            << text;
}

TEST(RXTime, TakesTheSettingFromRXsPreferenceValues) {
    // Lays the rate out as the four raw bytes of a float behind a four-byte lead.
    const auto bytes = [](float rate) {
        const auto raw = std::bit_cast<std::array<char, 4>>(rate);
        return "head" + std::string(raw.begin(), raw.end());
    };
    // 29.97 is snapped to the exact 30000/1001, while a rate near no standard one, such as 29.5,
    // is kept as it is.
    EXPECT_EQ(RXTimeSetting::fromPreferences(4, bytes(29.97F)), (RXTimeSetting{sourceTimecode, fps2997}));
    EXPECT_EQ(RXTimeSetting::fromPreferences(0, bytes(29.5F)), (RXTimeSetting{samples, 29.5}));
    // Too low, too high, followed by a stray byte, and not a number: each leaves the default
    // setting, without a rate.
    for (const std::string& rate : {bytes(9.5F), bytes(122), bytes(25) + "x", std::string(8, '\xff')})
        EXPECT_EQ(RXTimeSetting::fromPreferences(5, rate), RXTimeSetting{});
}

} // namespace
} // namespace qm
