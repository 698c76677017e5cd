/*
 * Checks the readers that take a time or a tab number out of the text an editor shows. The texts
 * go to both readers of a pair, and the one whose form it is not must return nothing, which keeps
 * the editors apart.
 */
#include "QMCore/model/EditorClock.h"
#include "QMCore/model/EditorTabName.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(EditorClock, ReadsEachEditorsOwnFormOnly) {
    // After a dot the digits are a decimal fraction, so ".5" is half a second; after Acoustica's
    // last colon they are milliseconds and must be three. Spaces around the text, no-break ones
    // included, are ignored.
    const struct {
        const char* text;
        std::optional<double> dotted;
        std::optional<double> acoustica;
    } cases[] = {
        {"0:01:02.5", 62.5, {}},           {" 0:00:10.05\u00a0", 10.05, {}}, {"0:00:01.005", 1.005, {}},
        {"123:59:59.999", 446399.999, {}}, {"0:01:02:500", {}, 62.5},        {" 1:00:01:005 ", {}, 3601.005},
    };
    for (const auto& [text, dotted, acoustica] : cases) {
        EXPECT_EQ(EditorClock::hmsDotMillis(text), dotted) << text;
        EXPECT_EQ(EditorClock::acoustica(text), acoustica) << text;
    }
    // Minutes and seconds end at 59, and an hour count too large to read is refused.
    for (const char* text : {"", "0:60:00.000", "0:00:60.000", "0:00:00.0000", "0:00:00.", "00:00.500", ":00:00.5",
                             "0:00:01:5", "0:00:01:5000", "0:00:60:000", "9999999999999999:00:00.0"}) {
        EXPECT_FALSE(EditorClock::hmsDotMillis(text)) << text;
        EXPECT_FALSE(EditorClock::acoustica(text)) << text;
    }
    // RX gives its clock in pieces, which are joined before reading.
    EXPECT_EQ(EditorClock::rx({"0", ":", "0", "0", ":", "0", "1", ".", "5"}), 1.5);
}

TEST(EditorTabName, GivesTheTabNumber) {
    // A SpectraLayers name without a number is tab 1. Asterisks at the ends are dropped, but a
    // space between ".wav" and the asterisk is accepted by neither reader.
    const struct {
        const char* name;
        std::optional<std::int64_t> rx;
        std::optional<std::int64_t> spectraLayers;
    } cases[] = {
        {"Pro Tools 3", 3, {}},        {"*Pro Tools 12 *", 12, {}},       {" ProTools_Data.wav* ", {}, 1},
        {"Pro Tools Edit.wav", {}, 1}, {"Pro Tools Edit 2.wav**", {}, 2}, {"Pro Tools Edit3.wav", {}, 3},
    };
    for (const auto& [name, rx, spectraLayers] : cases) {
        EXPECT_EQ(EditorTabName::rx(name), rx) << name;
        EXPECT_EQ(EditorTabName::spectraLayers(name), spectraLayers) << name;
    }
    for (const char* name : {"", "**", "Pro Tools 0", "Pro Tools ", "Pro Tools Edit 0.wav", "Pro Tools Edit x.wav",
                             "pro tools edit 2.wav", "Pro Tools Edit 2.wav *"}) {
        EXPECT_FALSE(EditorTabName::rx(name)) << name;
        EXPECT_FALSE(EditorTabName::spectraLayers(name)) << name;
    }
    EXPECT_TRUE(EditorTabName::isRXComposite("Pro Tools 1 composite view"));
    EXPECT_FALSE(EditorTabName::isRXComposite("Pro Tools 1"));
}

} // namespace
} // namespace qm
