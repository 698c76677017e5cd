/*
 * Checks two small records that are stored as JSON text. Seen placements are noted, saved to
 * in-memory defaults and loaded again under another user name, while the swap note goes straight
 * through decode and encode. The exact text is compared because records already stored must stay
 * readable. Damaged text has to give an empty list or a failed decode, not a half-filled record.
 */
#include "QMCore/model/SeenPlacements.h"
#include "QMCore/model/SwapRestoreNote.h"
#include "tests/support/MemoryDefaults.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Size and modified stay fixed, so placements built here differ just in time and length. The
// modified time has six decimals to show that the fraction survives storage.
SeenPlacements::Seen seenAt(double since2001, double seconds = 3600) {
    return {.seconds = seconds, .size = 10, .modified = 762'523'200.123456, .at = Date::fromSince2001(since2001)};
}

bool knows(const SeenPlacements& placements, std::string_view session, std::string_view movie) {
    return placements.last(session, movie, seenAt(0).size, seenAt(0).modified).has_value();
}

TEST(SeenPlacements, AreStoredWithoutTheUserAndFoundOnlyForTheSameFile) {
    testing::MemoryDefaults defaults;
    SeenPlacements placements("kim");
    placements.note("Reel", "/Users/kim/a.mov", seenAt(5));
    placements.save(defaults);
    // The key joins session and path with a newline, and the user's folder is stored as ~.
    EXPECT_EQ(defaults.data("Quillmar.seenPlacements.v2"),
              R"({"all":{"Reel\n/Users/~/a.mov":{"seconds":3600,"size":10,"modified":762523200.123456,"at":5}}})");

    const auto loaded = SeenPlacements::load(defaults, "lee");
    // Loading as "lee" turns ~ into that user's folder, so the placement noted under /Users/kim is
    // found under /Users/lee.
    EXPECT_EQ(loaded.last("Reel", "/Users/lee/a.mov", 10, seenAt(5).modified), seenAt(5));
    EXPECT_FALSE(loaded.last("Reel", "/Users/lee/a.mov", 11, seenAt(5).modified));
    EXPECT_FALSE(loaded.last("Reel", "/Users/lee/a.mov", 10, 0));

    // The third text holds one good entry and one empty one. The bad entry costs the whole list,
    // so the good one must not show up either.
    for (const char* damaged : {"{", "{}", R"({"all":{"a":{"seconds":1,"size":1,"modified":1,"at":1},"b":{}}})"}) {
        defaults.set(SeenPlacements::key, PropertyData{damaged});
        EXPECT_TRUE(SeenPlacements::load(defaults, "kim").all().empty()) << damaged;
    }
}

TEST(SeenPlacements, ARepeatWithinTenMinutesChangesNothing) {
    SeenPlacements placements("kim");
    EXPECT_TRUE(placements.note("Reel", "/a.mov", seenAt(0)));
    // Time is measured from the last note that was kept: 599 seconds after it is a repeat, 600 is
    // not. The next line comes one second later but has a different length, 3592 instead of 3600,
    // so it is noted at once.
    EXPECT_FALSE(placements.note("Reel", "/a.mov", seenAt(599)));
    EXPECT_TRUE(placements.note("Reel", "/a.mov", seenAt(600)));
    EXPECT_TRUE(placements.note("Reel", "/a.mov", seenAt(601, 3592)));
}

TEST(SeenPlacements, TheOldestGoesAtTheCap) {
    SeenPlacements placements("kim");
    // This notes 201 movies, one over the cap. Number 77 carries the time -1, so it is the oldest
    // without being the first added, which shows that age and not insertion order decides.
    for (int movie = 0; movie <= 200; ++movie)
        placements.note("Reel", fmt::format("/{}.mov", movie), seenAt(movie == 77 ? -1 : movie));
    EXPECT_EQ(placements.all().size(), 200U);
    EXPECT_FALSE(knows(placements, "Reel", "/77.mov"));
}

TEST(SeenPlacements, PruningKeepsToItsSession) {
    SeenPlacements placements("kim");
    placements.note("Été", "/a.mov", seenAt(0));
    // The same session name, spelled with combining accents. The first keepOnly returns true
    // because it removes this entry, so both spellings count as one session. "Été 2" merely begins
    // with the name and must stay.
    placements.note("E\u0301te\u0301", "/b.mov", seenAt(0));
    placements.note("Été 2", "/b.mov", seenAt(0));
    EXPECT_TRUE(placements.keepOnly("Été", "/a.mov"));
    EXPECT_FALSE(placements.keepOnly("Été", "/a.mov"));
    EXPECT_TRUE(knows(placements, "Été", "/a.mov"));
    EXPECT_FALSE(knows(placements, "Été", "/b.mov"));
    EXPECT_TRUE(knows(placements, "Été 2", "/b.mov"));
}

TEST(SwapRestoreNote, RoundTripsAndRefusesDamage) {
    // Encoding must give back the same bytes: 5 stays 5 and not 5.0, and members that were absent
    // stay absent.
    for (const char* stored :
         {R"({"createdAt":5.5,"videoWasOpen":true,"frame":[1,2.5,640,360]})", R"({"createdAt":5,"videoWasOpen":false})",
          R"({"createdAt":5,"videoWasOpen":true,"openedForSend":true})"})
        EXPECT_EQ(SwapRestoreNote::decode(stored).value().encoded(), stored);
    EXPECT_FALSE(SwapRestoreNote::decode(R"({"createdAt":5,"videoWasOpen":true})").value().openedForSend);
    // A missing createdAt, text inside the frame or a number in place of a boolean refuses the
    // whole note.
    for (const char* stored : {"", R"({"videoWasOpen":true})", R"({"createdAt":5,"videoWasOpen":true,"frame":["1"]})",
                               R"({"createdAt":5,"videoWasOpen":true,"openedForSend":1})"})
        EXPECT_FALSE(SwapRestoreNote::decode(stored)) << stored;
}

TEST(SwapRestoreNote, ReopensOnlyAWindowKnownToBeClosed) {
    using enum SwapRestoreNote::Action;
    const SwapRestoreNote wasOpen{.videoWasOpen = true};
    EXPECT_EQ(wasOpen.restoreAction(false), pressVideo);
    EXPECT_EQ(wasOpen.restoreAction(true), nothing);
    // An unreadable window state is kept apart from a closed one, so no button press follows from
    // a guess.
    EXPECT_EQ(wasOpen.restoreAction(std::nullopt), cannotRead);
    EXPECT_EQ(SwapRestoreNote{}.restoreAction(false), nothing);
}

} // namespace
} // namespace qm
