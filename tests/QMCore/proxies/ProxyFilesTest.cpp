/*
 * Pins how a proxy file is named, recognised, measured and thrown away. A plan turns a movie's
 * path, size and date into an output name, a partial name and ffmpeg arguments, and the cache
 * functions must read those same names back from a folder listing. The movie's name, a 16-digit
 * key and the height are joined by hyphens, so a change to the naming has to agree with the
 * recognition and tidying checks here.
 */
#include "QMCore/proxies/ProxyCache.h"
#include "QMCore/proxies/ProxyPlan.h"
#include "QMCore/support/Text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {
namespace {

using ::testing::ElementsAre;

// The fraction of the date must vanish from the key: 99.75 gives the 99 in the expected "512|99".
ProxyPlan planFor(std::string_view movie, std::int64_t size = 512, double modified = 99.75) {
    return {{Path(movie), size, {modified}}, Path("/cache/"), 720, "01:00:00;00"};
}

TEST(ProxyPlan, NamesAndArgumentsAreWhatOtherMacsAndFFmpegExpect) {
    // A key is 16 lower-case hex digits with a leading zero kept, as in the third one. Proxies
    // already on disk are no longer found if these values change.
    EXPECT_EQ(ProxyPlan::key(""), "cbf29ce484222325");
    EXPECT_EQ(ProxyPlan::key("foobar"), "85944171f73967e8");
    EXPECT_EQ(ProxyPlan::key("é"), "0ac21707b7181e01");

    const ProxyPlan plan = planFor("/Volumes/Media/Reel-1 (v2).mov");
    const std::string base = "/cache/Reel_1 _v2_-" + ProxyPlan::key("Reel-1 (v2).mov|512|99") + "-720p";
    EXPECT_EQ(plan.output.string(), base + ".mov");
    // The legacy key hashes the whole path instead of the name alone, so it changes when the movie
    // moves.
    EXPECT_EQ(plan.legacyOutput.string(),
              "/cache/Reel_1 _v2_-" + ProxyPlan::key("/Volumes/Media/Reel-1 (v2).mov|512|99") + "-720p.mov");
    EXPECT_EQ(join(plan.arguments, "|"),
              "-hide_banner|-nostdin|-y|-i|/Volumes/Media/Reel-1 (v2).mov|-an|-vf|scale=-2:720|-pix_fmt|p210le|-c:v|"
              "prores_videotoolbox|-profile:v|proxy|-allow_sw|1|-timecode|01:00:00;00|-copyts|-fps_mode|passthrough|"
              "-enc_time_base|-1|" +
                  base + ".partial.mov");
    // Replacement goes by character, not by byte: the emoji takes four bytes in UTF-8 but gives
    // one underscore, as do #, $ and the slash.
    EXPECT_EQ(ProxyPlan::safeName("Été.final 映画 #$🎬/"), "Été.final 映画 ____");
}

TEST(ProxyPlan, TheNameFollowsTheFileNotItsPlaceOrNormalForm) {
    const ProxyPlan plan = planFor("/a/Caf\u00e9.mov");
    // The same name with its accent as a separate code point, in another folder, and 99.999 still
    // cut to 99: none of this may change the output.
    const ProxyPlan moved = planFor("/b/Cafe\u0301.mov", 512, 99.999);
    EXPECT_EQ(moved.output.string(), plan.output.string());
    EXPECT_THAT(moved.legacyOutput.name(), ::testing::StartsWith("Cafe\u0301-"));
    EXPECT_NE(planFor("/a/Caf\u00e9.mov", 513).output, plan.output);
    EXPECT_NE(planFor("/a/Caf\u00e9.mov", 512, 100).output, plan.output);
    // -0.5 becomes 0 and not -1, so the date is cut towards zero rather than rounded down.
    EXPECT_EQ(planFor("/a/b.mov", 1, -0.5).versionKey, ProxyPlan::key("b.mov|1|0"));
}

TEST(ProxyPlan, OnlyOtherProxiesOfTheSameMovieAreStale) {
    const ProxyPlan plan = planFor("/m/R\u00e9el 1.mov");
    // Still the same movie despite the decomposed accent, the upper-case key and the other height.
    const Path older("/cache/Re\u0301el 1-0123456789ABCDEF-540p.mov");
    EXPECT_THAT(plan.stale({plan.output, older, plan.partial, Path("R\u00e9el 12-0123456789abcdef-720p.mov"),
                            Path("R\u00e9el 1-notakey-720p.mov"), Path("R\u00e9el 1-abc.mov"),
                            Path("R\u00e9el 1-0123456789abcdef-720p.wav")}),
                ElementsAre(older, plan.partial));
}

TEST(ProxyPlan, EachMakerWritesAPartialOfItsOwnThatTidyingStillKnows) {
    const ProxyPlan plan = planFor("/Volumes/Media/Reel-1 (v2).mov");
    const ProxyPlan mine = plan.madeBy("1a2b3c4d");
    const ProxyPlan theirs = plan.madeBy("their-Mac/2");
    const std::string base = "/cache/Reel_1 _v2_-" + plan.versionKey;
    // The maker's name goes between key and height, with its own hyphens and slashes made
    // underscores so that the name still splits at the right places.
    EXPECT_EQ(mine.partial.string(), base + "-1a2b3c4d.720p.partial.mov");
    EXPECT_EQ(theirs.partial.string(), base + "-their_Mac_2.720p.partial.mov");
    EXPECT_EQ(mine.output, plan.output);
    EXPECT_EQ(mine.arguments.back(), mine.partial.string());
    // Only the last argument, the file to write, differs between makers.
    EXPECT_TRUE(std::equal(plan.arguments.begin(), plan.arguments.end() - 1, mine.arguments.begin()));
    for (const ProxyPlan& own : {mine, theirs})
        EXPECT_TRUE(ProxyCache::isPartial(own.partial.name()) && !ProxyCache::isProxy(own.partial.name()));
    EXPECT_THAT(plan.stale({plan.output, mine.partial, theirs.partial}), ElementsAre(mine.partial, theirs.partial));
}

TEST(ProxyCache, RecognisesItsOwnFilesOnly) {
    const struct {
        const char* name;
        bool proxy;
        bool partial;
    } cases[]{{"Reel 1-0123456789abcdef-720p.mov", true, false},
              {"Reel 1-0123456789abcdef-720p.partial.mov", false, true},
              {"Reel 1-0123456789abcde-720p.mov", false, false},
              {"Reel 1-0123456789abcdef0-720p.mov", false, false},
              {"Reel 1-0123456789abcdeg-720p.partial.mov", false, false},
              {"-0123456789abcdef-720p.mov", false, false},
              {"Reel 1-720p.mov", false, false}};
    for (const auto& [name, proxy, partial] : cases) {
        EXPECT_EQ(ProxyCache::isProxy(name), proxy) << name;
        EXPECT_EQ(ProxyCache::isPartial(name), partial) << name;
    }
}

TEST(ProxyCache, AsksForTheEstimateAndTheReserve) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // The estimate grows with the square of the height: 2.2 MB a second at 720 lines, and
    // (540/720)² = 0.5625 of that at 540.
    EXPECT_EQ(ProxyCache::estimate(600, 720), 1'320'000'000);
    EXPECT_EQ(ProxyCache::estimate(600, 540), 742'500'000);
    EXPECT_EQ(ProxyCache::estimate(-1, 720), 0);
    EXPECT_EQ(ProxyCache::estimate(std::nan(""), 720), 0);
    // A result too large for 64 bits stops at the largest value instead of overflowing.
    EXPECT_EQ(ProxyCache::estimate(1e300, 720), most);
    EXPECT_EQ(ProxyCache::roomProblem(std::nullopt, 5'000'000'000), std::nullopt);
    // 3.3 GB plus a reserve of 5 GB makes 8.3 GB, and one byte less is already a problem, though
    // both figures round to the same words.
    EXPECT_EQ(ProxyCache::roomProblem(3'300'000'000, 8'299'999'999), "needs 8.3 GB free, 8.3 GB free");
    // Adding the reserve to the largest estimate must not wrap round to a small or negative need.
    EXPECT_TRUE(ProxyCache::roomProblem(most, 6'000'000'000));
}

TEST(ProxyCache, PrunesTheOldThenTheLeastRecentlyUsedButNeverWhatIsKept) {
    const std::vector<ProxyCache::Entry> entries{{Path("newest"), 10, {99}},  {Path("tie 1"), 10, {80}},
                                                 {Path("too old"), 10, {49}}, {Path("tie 2"), 10, {80}},
                                                 {Path("kept"), 10, {1}},     {Path("at the limit"), 10, {50}}};
    const auto pruned = [&](std::int64_t cap) {
        return ProxyCache::prune(entries, {Path("kept")}, {100}, {.cap = cap, .maxAge = 50});
    };
    // At time 100 "too old" has an age of 51 and goes; "at the limit" has exactly 50 and may stay.
    // That leaves 50 bytes, which fits the cap.
    EXPECT_THAT(pruned(50), ElementsAre(Path("too old")));
    // The kept file counts towards the total though it can't go: 50 falls to 40, then to 30. Of
    // two equally old files the one listed first goes.
    EXPECT_THAT(pruned(30), ElementsAre(Path("too old"), Path("at the limit"), Path("tie 1")));
    EXPECT_THAT(pruned(1), ::testing::AllOf(::testing::SizeIs(5), ::testing::Not(::testing::Contains(Path("kept")))));
}

TEST(ProxyCache, AJobStopsOnlyForAnotherMovie) {
    EXPECT_FALSE(ProxyCache::stops(Path("/a/b.mov"), std::nullopt));
    EXPECT_FALSE(ProxyCache::stops(Path("/a/b.mov"), Path("/a/./c/..//b.mov")));
    EXPECT_TRUE(ProxyCache::stops(Path("/a/b.mov"), Path("/a/c.mov")));
}

} // namespace
} // namespace qm
