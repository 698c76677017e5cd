/*
 * Tests how displayed text, view ranges and cursor positions become a time, a tab and a sign of
 * playback. A time text is read by the format its title names, or by its own shape when the title
 * names none. Documents, shown here as single characters, are matched to tabs by the length their
 * view reveals, and observed playback overrides that match. The identity, the witness and the
 * tracker remember earlier calls, so the order of calls within a test is part of what it checks.
 */
#include "QMCore/editors/AcousticaPlaybackWitness.h"
#include "QMCore/editors/AcousticaTabIdentity.h"
#include "QMCore/editors/AcousticaTabTracker.h"
#include "QMCore/editors/AcousticaTime.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Identity = AcousticaTabIdentity<char>;

constexpr AcousticaResolution outside{AcousticaResolution::Kind::outside};
constexpr AcousticaResolution unknown{AcousticaResolution::Kind::unknown};

constexpr AcousticaResolution tab(std::int64_t number) {
    return {AcousticaResolution::Kind::tab, number};
}

AcousticaSighting view(double from, double to, double cursor = 0) {
    return {.cursor = cursor, .viewFrom = from, .viewTo = to, .step = 0.0015};
}

// Reads at 48000 samples a second, so a plain count such as 48,000 comes out as 1 s. A title that
// names no known format passes nullopt on, and the shape of the text decides.
auto seconds(const char* title, const char* text) {
    return AcousticaTime::seconds(text, AcousticaTimeFormat::fromTitle(title), 48000);
}

TEST(AcousticaTime, ReadsEachFormatAndFallsBackOnTheTextsShape) {
    // At 23.98 a second of timecode holds 24 frames of 1001/24000 s, hence 1.001. Drop-frame
    // 00:01:00;02 is frame 1802 less the 2 skipped numbers: 1800 * 1001 / 30000 = 60.06. Ten
    // minutes skip 18 numbers, giving 599.9994, while the non-drop count keeps all 18000 frames
    // and gives 600.6.
    const std::tuple<const char*, const char*, double> cases[] = {{"H:M:S:MS", "1:02:03:004\n", 3723.004},
                                                                  {" Natural ", "2m 03s:004", 123.004},
                                                                  {"Natural", "1h 00m 75s:000", 3675},
                                                                  {"Samples", "1'200 000", 25},
                                                                  {"Edius", "0:00:01.250", 1.25},
                                                                  {"SMPTE 23.98", "00:00:01:00", 1.001},
                                                                  {"SMPTE 25", "00:00:01.24", 1.96},
                                                                  {"SMPTE 29.97d", "00:01:00;02", 60.06},
                                                                  {"SMPTE 29.97d", "00:10:00;00", 599.9994},
                                                                  {"SMPTE 29.97n", "00:10:00:00", 600.6},
                                                                  {"H:M:S:MS", "0:00:01,500", 1.5},
                                                                  {"Feet", "48,000", 1}};
    for (const auto& [title, text, expected] : cases)
        EXPECT_NEAR(seconds(title, text).value_or(-1), expected, 1e-9) << title << " " << text;

    // A frame lasts 1001/24000 = 0.041708 s, and the step is 0.0005 more. With a rate of 0 the
    // step of a sample cannot be computed, so it becomes 1 instead of a division by zero.
    EXPECT_NEAR(AcousticaTimeFormat::fromTitle("SMPTE 23.98")->step(48000), 0.042208, 1e-6);
    EXPECT_EQ(AcousticaTimeFormat::fromTitle("Samples")->step(0), 1);
    // Case matters, although the spaces around " Natural " above do not.
    EXPECT_EQ(AcousticaTimeFormat::fromTitle("natural"), std::nullopt);
}

TEST(AcousticaTime, SaysWhyATextIsNoTime) {
    using Problem = AcousticaTime::Problem;
    // Frame 25 does not exist at 25 frames a second, where they run from 0 to 24. The long numbers
    // overflow 64 bits, either as they stand or once hours are turned into smaller units, and must
    // fail instead of wrapping round.
    for (const char* text : {"00:00:01:25", "1:2:03:004", "48000 smp", "-48000", "", "99999999999999999999",
                             "9223372036854775807:00:00:000", "9223372036854775807:00:00:00"})
        EXPECT_EQ(seconds("SMPTE 25", text), failWith(Problem{Problem::Kind::unreadable, text})) << text;
    for (const char* title : {"Bar:Beat:Tick", ""})
        EXPECT_EQ(seconds(title, "3:2:120"), failWith(Problem{Problem::Kind::needsTempo}));
}

TEST(AcousticaTabIdentity, JudgesADocumentByWhatItsViewShows) {
    // A view from 0 to a tab's end shows the whole tab and makes the claim sure; with a step of
    // 0.0015, a start of 0.0019 still counts as 0 and 0.0021 does not. A part of a view can only
    // rule tabs out: an end at 15 or a cursor at 12 excludes the 10 s tab and leaves tab 2, but
    // unsure. An end at 25 excludes both.
    const std::tuple<AcousticaSighting, AcousticaResolution, bool> cases[] = {
        {view(0, 20.001), tab(2), true}, {view(0.0019, 10), tab(1), true}, {view(0.0021, 10), unknown, false},
        {view(3, 15), tab(2), false},    {view(3, 8, 12), tab(2), false},  {view(3, 25), outside, false},
        {{.cursor = 1}, unknown, false}};
    for (const auto& [sighting, expected, sure] : cases) {
        Identity identity({{1, 10}, {2, 20}}, {});
        EXPECT_EQ(identity.resolve('a', sighting), expected);
        EXPECT_EQ(lookUp(identity.claims(), 'a').value_or(Identity::Claim{}).sure, sure);
    }
}

TEST(AcousticaTabIdentity, GivesEachTabToOneDocumentUntilPlaybackCorrectsIt) {
    // Both tabs last 10 s, so length cannot tell them apart and the order of asking decides. 'e'
    // is given as outside from the start and takes no tab.
    Identity identity({{1, 10}, {2, 10}}, {'e'});
    EXPECT_EQ(identity.resolve('e', view(0, 10)), outside);
    EXPECT_EQ(identity.resolve('a', view(0, 10)), tab(1));
    EXPECT_EQ(identity.resolve('b', view(0, 10)), tab(2));
    EXPECT_EQ(identity.resolve('c', view(0, 10)), outside);
    identity.alias('A', 'a');
    // 'c' has already been judged outside, so the alias does not bring it into the set of tab
    // keys.
    identity.alias('c', 'a');
    EXPECT_EQ(identity.tabKeys(), (std::set{'a', 'A', 'b'}));

    // Returns true only when the claim changes, so repeating the same finding gives false.
    EXPECT_TRUE(identity.played('b', 1));
    EXPECT_FALSE(identity.played('b', 1));
    // The view runs to 25, past the 10 s of tab 1, yet a claim settled by playback stands against
    // it.
    EXPECT_EQ(identity.resolve('b', view(3, 25)), tab(1));
    EXPECT_EQ(identity.resolve('a', view(0, 10)), tab(2));
    EXPECT_TRUE(identity.played('a', std::nullopt));
    EXPECT_EQ(identity.resolve('a', view(0, 10)), outside);
}

TEST(AcousticaPlaybackWitness, KnowsPlaybackByItsPaceInOneDocument) {
    // Each second look is compared with cursor 5 at time 10. Moving 0.5 in 0.5 s is playback; 0.2
    // is too slow, 1.1 too fast, and no time passed proves nothing. Seeing 'b' in between spoils
    // the comparison for 'a'.
    const std::tuple<char, double, double, bool> cases[] = {{'a', 5.5, 10.5, true},
                                                            {'a', 5.2, 10.5, false},
                                                            {'a', 6.1, 10.5, false},
                                                            {'a', 5, 10, false},
                                                            {'b', 5.5, 10.5, false}};
    for (const auto& [between, cursor, now, playing] : cases) {
        AcousticaPlaybackWitness<char> witness;
        EXPECT_FALSE(witness.look('a', 5, 10));
        witness.saw(between);
        EXPECT_EQ(witness.look('a', cursor, now), playing) << cursor;
    }
}

TEST(AcousticaTabTracker, ChangesTabOnlyWhenCursorAndRangeJumpTogether) {
    EXPECT_EQ(AcousticaView::parse("0:00:01:500", "0:00:00:000", "0:01:00:000", "0:01:00:000"),
              (AcousticaView{1500, 0, 60'000, 60'000}));
    EXPECT_EQ(AcousticaView::parse("1.5", "0:00:00:000", "0:01:00:000", "0:01:00:000"), std::nullopt);

    AcousticaTabTracker tracker({{1, 1000}, {2, 2000}, {3, 3000}}, 2);
    // Row by row: the cursor alone moves, then the range alone, and the tab stays 1. When both
    // jump, a full view of 2000 names tab 2, the view last seen in tab 1 leads back to it, and a
    // cursor at 2500 fits the 3000 tab alone. The last view would fit several tabs, so the answer
    // is none.
    const std::pair<AcousticaView, std::optional<std::int64_t>> views[] = {
        {{0, 0, 1001, 1001}, 1},   {{500, 0, 1001, 1001}, 1}, {{500, 100, 600, 500}, 1},      {{0, 0, 2000, 2000}, 2},
        {{500, 100, 600, 500}, 1}, {{2500, 10, 20, 10}, 3},   {{7, 50, 60, 10}, std::nullopt}};
    for (const auto& [shown, expected] : views)
        EXPECT_EQ(tracker.update(shown), expected) << shown.cursor;
}

} // namespace
} // namespace qm
