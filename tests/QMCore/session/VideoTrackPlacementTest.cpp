/*
 * Exercises how a placement works out which linked movie a video track plays, and where that
 * movie's first frame falls in the session. The inputs are the track's clips, the linked movies
 * and the traced facts of each movie. From these, make names a movie when only one is possible,
 * telling adds the evidence of Pro Tools' file list, and at narrows the track to the clip under a
 * selection. In these tests telling and at give back an equal placement when they can't decide, so
 * an unchanged result means no answer.
 */
#include "QMCore/session/VideoTrackPlacement.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Placement = VideoTrackPlacement;
using Span = Placement::Span;
using Told = Placement::Told;

const std::string a = "/Users/username/a.mov";
const std::string b = "/Volumes/Media/b.mov";
const std::string c = "/Volumes/Media/c.mov";

/// Three movies of 100, 200 and 50 frames, and one clip of 100.
Placement threeMovies() {
    // A region holds its start on the track, its length and how far into the movie it begins, all
    // in frames. Gaps in the facts are deliberate: b has no own start and c has no rate, so the
    // tests can reach the answers for unknown values.
    return {.regions = {{25, 100, 0}},
            .movies = {a, b, c},
            .mobs = {"m1"},
            .facts = {{a, {FrameRate::fps25, 90000, 100}}, {b, {FrameRate::fps24, {}, 200}}, {c, {{}, 7, 50}}}};
}

void expectNamed(const Placement& placement, const std::optional<std::string>& movie, std::optional<Told> told) {
    EXPECT_EQ(placement.trackMovie, movie);
    EXPECT_EQ(placement.told, told);
    // The rate has to follow the named movie. at() throws for a movie without facts, so call this
    // only with movies that have an entry.
    EXPECT_EQ(placement.movieRate, movie ? placement.facts.at(*movie).rate : std::nullopt);
}

TEST(VideoTrackPlacement, ComparesPathsWithoutTheUsersName) {
    // Only the home folder becomes "~"; the name inside the file name becomes "username". The next
    // case has nothing after the home folder, and there the folder itself becomes "username".
    EXPECT_EQ(Placement::anonymous("/Users/kim/Movies/kim.mov", "kim"), "/Users/~/Movies/username.mov");
    EXPECT_EQ(Placement::anonymous("/Users/kim", "kim"), "/Users/username");
    // Any user's home folder counts as the same, and so do the composed and decomposed é. Outside
    // /Users a different folder name stays a different path.
    EXPECT_TRUE(Placement::samePath("/Users/lee/Caf\u00e9.mov", "/Users/kim/Cafe\u0301.mov", "kim"));
    EXPECT_FALSE(Placement::samePath("/Volumes/lee/a.mov", "/Volumes/kim/a.mov", "kim"));
}

TEST(VideoTrackPlacement, NamesTheOnlyLinkedMovieUnlessItCannotBeTheClips) {
    Placement fields{.regions = {{0, 100, 0}}, .movies = {a}, .mobs = {"m1"}};
    EXPECT_EQ(Placement::make(fields).trackMovie, a);
    EXPECT_EQ(Placement::make(fields).told, Told::onlyLinked);
    // A reason that is already set survives make, which fills in its own only where there is none.
    fields.told = Told::order;
    EXPECT_EQ(Placement::make(fields).told, Told::order);

    // A clip of 100 frames can't come from a movie of 99, so even the only linked movie isn't
    // named.
    fields.facts[a].length = 99;
    expectNamed(Placement::make(fields), std::nullopt, std::nullopt);
    // The length fits again, which leaves the two different mobs as the only reason to name
    // nothing.
    fields.facts[a].length = 100;
    fields.mobs = {"m1", "m2"};
    expectNamed(Placement::make(fields), std::nullopt, std::nullopt);
}

TEST(VideoTrackPlacement, TellsTheMovieFromProToolsFileList) {
    // Neither path is spelled like the linked one: a has another home folder, and b has the colon
    // form of /Volumes/Media/b.mov. Both must still match.
    const MovieFile aOnline{"/Users/kim/a.mov", true};
    const MovieFile bOnline{"Media:b.mov", true};
    // Evidence is tried in order: copies first, then the only movie online, then length. An online
    // movie that is too short doesn't win: c has 50 frames for a clip of 100, so a is told by its
    // length instead.
    const struct {
        const char* name;
        std::vector<MovieFile> files;
        std::vector<std::string> copies;
        std::optional<std::string> movie;
        std::optional<Told> told;
    } cases[] = {
        {"the first copy online", {{a, false}, bOnline}, {a, b}, b, Told::copies},
        {"no copy online", {}, {a, b}, a, Told::copies},
        {"the only one online", {{a, false}, bOnline}, {}, b, Told::online},
        {"as long as the clip", {aOnline, bOnline}, {}, a, Told::length},
        {"the one online is too short", {{a, false}, {c, true}}, {}, a, Told::length},
        {"only one listed", {{a, false}}, {}, {}, {}},
    };
    for (const auto& [name, files, copies, movie, told] : cases) {
        SCOPED_TRACE(name);
        Placement placement = threeMovies();
        placement.copies = copies;
        expectNamed(placement.telling(files, "kim"), movie, told);
    }

    // With b also 100 frames long, or of unknown length, a is no longer the only fit, so nothing
    // may change.
    for (const auto length : {std::optional<std::int64_t>(100), std::optional<std::int64_t>()}) {
        Placement ambiguous = threeMovies();
        ambiguous.facts[b].length = length;
        EXPECT_EQ(ambiguous.telling({aOnline, bOnline}, "kim"), ambiguous);
    }
}

TEST(VideoTrackPlacement, NarrowsToTheClipUnderTheSelection) {
    Placement placement = threeMovies();
    placement.facts[b].rate = placement.facts[c].rate = FrameRate::fps25;
    // At 25 frames a second the clips cover 0 to 3 s, 3 to 11 s and 20 to 22 s, which leaves a gap
    // from 11 to 20 s.
    placement.regions = {{0, 75, 10}, {75, 200, 0}, {500, 50, 1}};
    placement.mobs = {"m1", "m2", "m3"};
    placement.paths = {{"m1", a}};

    expectNamed(placement.at(Span{1, 5}), a, Told::clip);
    // The second argument is the session's start. A hair under 3 s still counts as frame 75, so
    // the second clip is found, and its 200 frames fit b.
    expectNamed(placement.at(Span{3603 - 1e-9, 3604}, 3600), b, Told::clipLength);
    // A selection that starts in the gap takes the clip it reaches, here the one at frame 500.
    // That clip begins 1 frame into its movie, so its origin is 499.
    const Placement fromTheGap = placement.at(Span{15, 21});
    expectNamed(fromTheGap, std::nullopt, std::nullopt);
    EXPECT_EQ(fromTheGap.origin(), 499);
    EXPECT_EQ(fromTheGap.mobs, std::vector<std::string>{"m3"});
    // The end is exclusive: 20 s is frame 500, where the third clip starts, so the selection
    // touches no clip.
    EXPECT_EQ(placement.at(Span{15, 20}), placement);

    placement.mobs = {"m1", "m1", "m1"};
    placement.trackMovie = a;
    EXPECT_EQ(placement.at(Span{4, 5}).trackMovie, a) << "clips of one movie keep it, whatever their lengths";
    // With differing mobs the earlier track movie no longer holds, and the second clip's length
    // decides.
    placement.mobs = {"m1", "m2"};
    expectNamed(placement.at(Span{4, 5}), b, Told::clipLength);
}

TEST(VideoTrackPlacement, FindsTheFirstFrameWhenAllClipsAgreeOnIt) {
    // Origin is start minus offset: 24 - 0 and 124 - 100 agree. The rate passed in counts, not the
    // movie's: 24 frames at 23.976 last 1.001 s.
    Placement placement{.regions = {{24, 10, 0}, {124, 10, 100}}, .movieRate = FrameRate::fps25};
    EXPECT_DOUBLE_EQ(placement.firstFrameSeconds(FrameRate::fps23976, 3600).value(), 3601.001);
    EXPECT_TRUE(placement.trimmed());

    placement.regions[1].start = 125;
    EXPECT_EQ(placement.origin(), std::nullopt);

    // The first frame lies 10 frames before the session's start. originSeconds gives that as -0.4,
    // while firstFrameSeconds gives nothing.
    placement.regions = {{0, 10, 10}};
    EXPECT_DOUBLE_EQ(placement.originSeconds().value(), -0.4);
    EXPECT_EQ(placement.firstFrameSeconds(FrameRate::fps25, 3600), std::nullopt);
}

TEST(VideoTrackPlacement, FallsBackFromAMoviesRateToTheCommonOne) {
    Placement placement = threeMovies();
    EXPECT_EQ(placement.rate("/Users/kim/a.mov", "kim"), FrameRate::fps25);
    // c has no rate of its own, and 25 and 24 disagree, so there is no common one. Without a's
    // rate, b's 24 is the only one left.
    EXPECT_EQ(placement.rate(c, "kim"), std::nullopt);
    placement.facts[a].rate.reset();
    EXPECT_EQ(placement.rate(c, "kim"), FrameRate::fps24);
}

TEST(VideoTrackPlacement, ExplainsItselfInOneLine) {
    Placement placement = threeMovies();
    // Only the first three clips are spelled out, then the total follows. An origin before zero
    // keeps its frame number, -10, but its timecode stops at 00:00:00:00.
    placement.regions = {{25, 100, 0}, {0, 5, 10}, {50, 6, 0}, {}, {}};
    placement.mobs = {"m1", "m2"};
    EXPECT_EQ(placement.factsLine({{"/Users/kim/a.mov", true}, {"Media:b.mov", false}}, "kim"),
              "3 movies linked · a.mov: own start 01:00:00:00 (frame 90000), 100 frames, online · "
              "b.mov: own start not traced, 200 frames, not online · "
              "c.mov: own start frame 7, 50 frames, not in Pro Tools' file list · "
              "on the track: first frame at 00:00:01:00 (frame 25), 100 frames; "
              "first frame at 00:00:00:00 (frame -10), 5 frames, 10 into its movie; "
              "first frame at 00:00:02:00 (frame 50), 6 frames; … (5 clips) · "
              "its movie: not known (clips of more than one movie)");
    EXPECT_EQ(Placement::make({.movies = {a}}).factsLine({}, "kim"),
              "1 movie linked · a.mov: own start not traced, length not traced, not in Pro Tools' file list · "
              "on the track: no clip on the track · its movie: a.mov (the only movie linked)");
}

} // namespace
} // namespace qm
