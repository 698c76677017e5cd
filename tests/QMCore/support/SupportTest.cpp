/*
 * Pins down the edge cases of the shared helpers for numbers, text, Unicode, regular expressions,
 * JSON, paths, dates, rectangles and observers. The common thread is that bad or overflowing input
 * gives an empty result or a clamped value, not a wrong one. Each test builds its own data; the
 * locale test alone changes state of the whole process, and it puts that back at its end.
 */
#include "QMCore/support/Date.h"
#include "QMCore/support/Geometry.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Observers.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "tests/support/Must.h"
#include "tests/support/RealHost.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace qm::testing {
namespace {

using Texts = std::vector<std::string>;

// The same word in two normal forms: é as one code point, or e followed by a combining accent. The
// bytes differ, so a plain string comparison would call them unequal.
const std::string composed = "Caf\u00e9";
const std::string decomposed = "Cafe\u0301";

TEST(Numbers, ParseOnlyWholeTexts) {
    EXPECT_EQ(parseInt("+12"), 12);
    // The lowest value has no positive counterpart, so a parser that reads the digits first and
    // negates afterwards would overflow here.
    EXPECT_EQ(parseInt("-9223372036854775808"), INT64_MIN);
    for (const char* bad : {"", "+", "+-1", " 1", "1 ", "1x", "1.0", "9223372036854775808"})
        EXPECT_FALSE(parseInt(bad)) << bad;
    EXPECT_EQ(parseDouble("+.5e1"), 5.0);
    // 1e999 is well formed but too large for a double, so it is refused along with inf and nan.
    for (const char* bad : {"", "1,5", "1.5 ", "nan", "inf", "1e999"})
        EXPECT_FALSE(parseFinite(bad)) << bad;
}

TEST(Numbers, ReadHoursMinutesAndSecondsOfAnySize) {
    // Pieces are summed without a limit of 60, and each carries its own sign: -1, 90, 75 gives
    // -3600 + 5400 + 75 = 1875. 1e306 hours is finite by itself but overflows once multiplied by
    // 3600, so it is refused.
    const struct {
        Texts pieces;
        std::optional<double> seconds;
    } rows[] = {
        {{"12", "00", "01.250"}, 43201.25}, {{"0", "1", "2.5"}, 62.5},           {{"-1", "90", "75"}, 1875},
        {{"1e2", "0", "0"}, 360000},        {{"1", "2"}, std::nullopt},          {{"1", "2", "3", "4"}, std::nullopt},
        {{"", "1", "2"}, std::nullopt},     {{" 1", "0", "0"}, std::nullopt},    {{"nan", "0", "0"}, std::nullopt},
        {{"0", "inf", "0"}, std::nullopt},  {{"1e306", "0", "0"}, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(parseHoursMinutesSeconds(row.pieces), row.seconds) << join(row.pieces, ":");
}

TEST(Numbers, NeverOverflow) {
    // 2^63 is one past the largest 64-bit integer, while -2^63 is exactly the smallest.
    EXPECT_FALSE(checkedInt(0x1p63));
    EXPECT_EQ(checkedInt(-0x1p63), INT64_MIN);
    EXPECT_EQ(saturatingInt(NAN), 0);
    // Halves round away from zero.
    EXPECT_EQ(roundedInt(-2.5), -3);
    EXPECT_EQ(saturatingMultiply(INT64_MIN, -1), INT64_MAX);
    // The true result is one below the smallest integer, so it clamps instead of wrapping round.
    EXPECT_EQ(saturatingSubtract(-2, INT64_MAX), INT64_MIN);
    // C++ division truncates to 0 with remainder -1. The floor pair gives -1 and 23, so frames
    // before zero still get a valid place within their second: -1 × 24 + 23 = -1.
    EXPECT_EQ(floorDivide(-1, 24), -1);
    EXPECT_EQ(floorModulo(-1, 24), 23);
    EXPECT_EQ(clamped(NAN, 1, 2), 1);
}

TEST(Numbers, AreTheSameInACommaDecimalLocale) {
    const ScratchFolder locales;
    // Building the locale in a scratch folder spares the test from needing one installed. LOCPATH
    // must be set before setlocale, which looks there, and the two asserts prove that the comma is
    // really in force.
    must(host::PosixProcessLauncher().run(
        {Path("localedef"), {"-i", "de_DE", "-f", "ISO-8859-1", (locales / "comma").string()}}, 120));
    setenv("LOCPATH", locales.path().c_str(), 1);
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "comma"));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(fmt::format("{:.2f}", 1234.5), "1234.50");
    EXPECT_EQ(doubleText(3), "3.0");
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    EXPECT_EQ(must(Json::parse("[0.25]")).dump(), "[0.25]");

    // The locale belongs to the whole process, so later tests would inherit the comma.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

TEST(Text, TrimsAndSplits) {
    // A newline isn't a space here: trimming from the end removes the last space and stops at the
    // newline.
    EXPECT_EQ(trimSpaces("\u00a0\t a b\n "), "a b\n");
    EXPECT_EQ(trimSpacesAndNewlines("\r\n \u00e9\u2028"), "\u00e9");
    EXPECT_EQ(trimSpaces("  "), "");
    // Empty pieces are kept, so three separators give four pieces.
    EXPECT_EQ(split(":a::", ":"), (Texts{"", "a", "", ""}));
    EXPECT_EQ(nonEmptyLines("a\r\nb\rc\n\nd"), (Texts{"a", "b", "c", "d"}));
    // Replaced text isn't scanned again: the first two letters become one, the third is copied,
    // and the result keeps two.
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "aa");
    EXPECT_TRUE(containsIgnoringAsciiCase("at /USERS/x", "/users/"));
    EXPECT_FALSE(containsIgnoringAsciiCase("CAF\u00c9", "caf\u00e9"));
}

TEST(Unicode, CountsWhatAReaderSees) {
    // Four letters, the last made of two code points, and a flag made of two more: 5 characters to
    // a reader.
    const std::string text = decomposed + "\U0001F1EB\U0001F1F7";
    EXPECT_EQ(characterCount(text), 5U);
    EXPECT_EQ(characterCount(""), 0U);
    EXPECT_EQ(firstCharacters(text, 4), decomposed);
    EXPECT_TRUE(sameText(composed, decomposed));
    EXPECT_TRUE(containsIgnoringCase("LE CAF\u00c9", decomposed));
    EXPECT_EQ(repairedUtf8("\xa9x\xff"), "\ufffdx\ufffd");
    // Neither byte is valid UTF-8, and two different broken texts must not pass as the same.
    EXPECT_FALSE(sameText("\xfe", "\xff"));
}

TEST(Regex, GivesByteOffsetsAndLooksBehind) {
    const Regex word(R"((?<=\u00e9 )(\w+)(!)?)");
    const RegexMatch match = must(word.firstMatch("\u00e9 d\u00e9j\u00e0 vu"));
    // Text seen by the lookbehind isn't part of the match, which starts after é (2 bytes) and the
    // space.
    EXPECT_EQ(match.begin, 3U);
    EXPECT_EQ(match[1], "d\u00e9j\u00e0");
    EXPECT_FALSE(match.groups[2]);
    // What the callback returns goes in literally; "$1" isn't expanded to a group.
    EXPECT_EQ(word.replaceAll("\u00e9 a, \u00e9 b.", [](const RegexMatch&) { return "$1"; }), "\u00e9 $1, \u00e9 $1.");
    EXPECT_TRUE(Regex(Regex::escaped("a(1) [b].*")).wholeMatch("a(1) [b].*"));
    EXPECT_FALSE(Regex::compile("("));
}

TEST(Json, KeepsOrderAndExactIntegers) {
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so integers must not pass through
    // one.
    const std::string text = R"({"z":9007199254740993,"a":[true,null,1.5,"\"é\n"],"m":{}})";
    EXPECT_EQ(must(Json::parse(text)).dump(), text);
    // A repeated key keeps its first place but takes its last value.
    EXPECT_EQ(must(Json::parse(R"([{"a":1,"b":[[],{}],"a":-2}])")).dump(), R"([{"a":-2,"b":[[],{}]}])");
    // The last text is well formed but nested 5000 deep, and the parser refuses that depth.
    for (const std::string& bad : Texts{"", "{", "{} x", "1e999", std::string(5000, '[') + std::string(5000, ']')})
        EXPECT_FALSE(Json::parse(bad)) << bad.substr(0, 10);
}

TEST(Json, FieldsAreStrict) {
    const auto decode = [](std::string_view text) {
        const Json json = must(Json::parse(text));
        JsonFields fields(json);
        // The value is ignored on purpose. A wrong type is remembered in fields, and finish then
        // fails, as the case with "flag":1 shows.
        fields.optional<bool>("flag");
        return toOptional(fields.finish(fields.required<std::int64_t>("in")));
    };
    // 3.0 passes as an integer because it is whole, and null counts as an absent optional field.
    EXPECT_EQ(decode(R"({"in":3.0,"flag":null})"), 3);
    for (const char* bad :
         {"[]", "{}", R"({"in":"3"})", R"({"in":3.5})", R"({"in":18446744073709551615})", R"({"in":3,"flag":1})"})
        EXPECT_FALSE(decode(bad)) << bad;
}

TEST(Path, IsTextThatComparesAcrossNormalForms) {
    // Joining "/" in the middle doesn't start again at the root, as std::filesystem would. The
    // text keeps its own bytes, while comparison ignores the normal form.
    const Path path = Path("/") / "a/" / "/" / (decomposed + ".v2.mov");
    EXPECT_EQ(path.string(), "/a/" + decomposed + ".v2.mov");
    EXPECT_EQ(path, Path("/a/" + composed + ".v2.mov"));
    EXPECT_EQ(path.extension(), "mov");
    EXPECT_EQ(Path("/a/.hidden").stem(), ".hidden");
    // The third step asks for the parent of the root, which is the root itself.
    EXPECT_EQ(path.parent().parent().parent().string(), "/");
    EXPECT_EQ(Path("/../a/./b//../c").standardized().string(), "/a/c");
    EXPECT_TRUE(path.isWithin(Path("/a")));
    // Containment goes by whole components, so a shared prefix of letters isn't enough.
    EXPECT_FALSE(Path("/ab").isWithin(Path("/a")));
}

TEST(CivilTime, FollowsTheCalendar) {
    const auto text = [](double seconds, int offset) {
        return CivilTime::of({seconds}, offset).format("yyyy-MM-dd HH:mm:ss.SSS");
    };
    EXPECT_EQ(text(1'709'251'199.093, 0), "2024-02-29 23:59:59.093");
    EXPECT_EQ(text(1'709'251'199, 3600), "2024-03-01 00:59:59.000");
    // Times before 1970 must round down to the second: -0.5 is second -1 plus 500 ms. Truncation
    // would give second 0.
    EXPECT_EQ(text(-0.5, 0), "1969-12-31 23:59:59.500");
}

TEST(Geometry, IsHalfOpenAndFlips) {
    const TopLeftRect rect{100, 50, 640, 360};
    EXPECT_TRUE(rect.contains(TopLeftPoint{100, 50}));
    // The right edge, 100 + 640 = 740, lies outside, so a rectangle that starts there doesn't
    // intersect.
    EXPECT_FALSE(rect.contains(TopLeftPoint{740, 60}));
    EXPECT_FALSE(rect.intersection({740, 50, 10, 10}));
    // The new y is measured from the bottom to the lower edge: 1080 - 50 - 360 = 670.
    EXPECT_EQ(flipped(rect, 1080), (BottomLeftRect{100, 670, 640, 360}));
}

TEST(Observers, CanBeCancelledWhileBeingTold) {
    Observers<> observers;
    int told = 0;
    // Declared before the first subscription because that callback captures it and cancels it
    // before its turn.
    Subscription second;
    Subscription first = observers.add([&] {
        first.cancel();
        second.cancel();
        ++told;
    });
    second = observers.add([&] { told += 10; });
    // Detaching lets the observer outlive its temporary subscription.
    observers.add([&] { told += 100; }).detach();
    observers.notify();
    observers.notify();
    // The first observer adds 1 once, the second is cancelled before it runs, and the detached one
    // adds 100 on both rounds: 1 + 200.
    EXPECT_EQ(told, 201);
}

} // namespace
} // namespace qm::testing
