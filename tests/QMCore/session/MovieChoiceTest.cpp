/*
 * Checks how a movie is chosen for a session, how that choice is explained, and how it is offered
 * in a menu. The choice goes from the listed files, or failing those from paths in a log, to the
 * video track's movie or a guess, and the reason for it ends up in the log, menu and settings
 * texts. Further tests cover clips that lie outside the movie and the privacy switch that governs
 * a path. File dates and file existence are passed in as functions, so nothing depends on the
 * disk.
 */
#include "QMCore/session/MovieChoice.h"

#include "QMCore/session/MovieAccess.h"
#include "QMCore/session/MovieMenu.h"
#include "QMCore/session/MovieRange.h"
#include "QMCore/support/Collections.h"

#include <gmock/gmock.h>

namespace qm {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(MovieChoice, ReadsTheLastVersionInAName) {
    // The last match wins, so "Cut_v12_final_V13" is 13. The mark must not follow another letter
    // ("dev2") and takes no four-digit number ("v1234"); a "v2" standing where the extension does
    // gives none either.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"Reel 2 v3.mov", 3}, {"Cut_v12_final_V13.mov", 13},
        {"Ver-7", 7},         {"version 7", 7},
        {"dev2", {}},         {"v1234", {}},
        {"Reel2.mov", {}},    {"a.v2", {}}};
    for (const auto& [name, version] : cases)
        EXPECT_EQ(MovieChoice::version(name), version) << name;
}

TEST(MovieChoice, GuessesByVersionThenDateThenOrder) {
    // "undated v3.mov" is missing here on purpose, so looking it up gives no date.
    const std::map<std::string, Date> dates = {{"A v3.mov", {1}}, {"B v3.mov", {2}}, {"C v2.mov", {9}},
                                               {"x.mov", {1}},    {"y.mov", {2}},    {"z.mov", {2}}};
    // A movie that is online beats a higher version that is offline; versions of offline files
    // count when none is online. Dates settle equal versions, but the reason stays "version". A
    // missing date, or two files sharing the newest one, makes the date useless, and the first in
    // the list is taken: y and z are both dated 2, so x is chosen.
    const struct {
        std::vector<MovieFile> movies;
        std::string chosen;
        MovieGuess by;
    } cases[] = {
        {{{"A v3.mov", false}, {"C v2.mov", true}}, "C v2.mov", MovieGuess::first},
        {{{"y.mov", false}, {"C v2.mov", false}, {"A v3.mov", false}}, "A v3.mov", MovieGuess::version},
        {{{"C v2.mov", true}, {"A v3.mov", true}, {"B v3.mov", true}}, "B v3.mov", MovieGuess::version},
        {{{"undated v3.mov", true}, {"B v3.mov", true}}, "undated v3.mov", MovieGuess::version},
        {{{"x.mov", true}, {"y.mov", true}}, "y.mov", MovieGuess::newestFile},
        {{{"x.mov", true}, {"y.mov", true}, {"z.mov", true}}, "x.mov", MovieGuess::first},
    };
    for (const auto& [movies, chosen, by] : cases) {
        const auto newest = MovieChoice::newest(movies, [&](const std::string& path) { return lookUp(dates, path); });
        EXPECT_EQ(newest.movie.value().path, chosen);
        EXPECT_EQ(newest.by, by) << chosen;
    }
    // An empty list must return before any date is asked for, as there is no function to ask.
    EXPECT_EQ(MovieChoice::newest({}, nullptr).movie, std::nullopt);
}

TEST(MovieChoice, PicksTheVideoTracksMovieEvenOffline) {
    const std::vector<MovieFile> movies = {{"/Users/kim/a.mov", false}, {"/b.mov", true}};

    // The track's path names another user's home, yet it matches the file in kim's, and being
    // offline doesn't rule it out. The flag says that the track's movie was found.
    EXPECT_EQ(MovieFile::pick(movies, "/Users/lee/a.mov", "kim"), (MovieFile::Pick{movies[0], true}));
    // With the track's movie not in the list, the one that is online is taken and the flag is
    // false.
    EXPECT_EQ(MovieFile::pick(movies, "/c.mov", "kim"), (MovieFile::Pick{movies[1], false}));
}

TEST(MovieChoice, FindsTheLogsMoviesWhenProToolsListsNone) {
    // The log writes "username" in place of the real name. It is replaced as a whole folder name,
    // so "/username.mp4" stays as it is. The sound file is left out, the repeated path appears
    // once, and the extension's case doesn't matter.
    VideoTrackPlacement placement{.movies = {"/Users/username/a.mov", "/b.wav", "/Volumes/username/c.MXF",
                                             "/Users/username/a.mov", "/username.mp4"}};
    // Captures the placement by reference, so the track movie set further down takes effect in the
    // last call. The inner function stands in for the disk and knows two files.
    const auto found = [&](std::vector<MovieFile> listed) {
        return MovieFile::fromTrace(std::move(listed), placement, "/home/kim/", "kim", [](const std::string& path) {
            return path == "/home/kim/a.mov" || path == "/Volumes/kim/c.MXF";
        });
    };

    EXPECT_THAT(found({}), ElementsAre(MovieFile{"/home/kim/a.mov", true}, MovieFile{"/Volumes/kim/c.MXF", true},
                                       MovieFile{"/username.mp4", false}));
    // Movies that were listed win, and the log's paths are ignored.
    EXPECT_THAT(found({{"/d.mov"}}), ElementsAre(MovieFile{"/d.mov"}));
    // A movie known to be on the track replaces the whole list of candidates, even though its
    // extension was filtered out before.
    placement.trackMovie = "/b.wav";
    EXPECT_THAT(found({}), ElementsAre(MovieFile{"/b.wav"}));
}

TEST(MovieChoice, SaysWhyTheMovieIsTheOneShown) {
    const VideoTrackPlacement onTrack{.regions = {{}}, .trackMovie = "/a.mov"};
    // The rows go from the strongest reason to the weakest. A file chosen by the user outranks the
    // track, and the track outranks a pick among linked movies, as long as the movie in use is the
    // track's. Without a region on the track the movie is described as lying in the clip list.
    // Once the movie in use differs from the track's, the text says that the track's isn't known.
    const std::pair<MovieChoice::InUse, const char*> cases[] = {
        {{.movie = "/a.mov", .chosenFile = true, .placement = onTrack},
         "a file chosen by the user, whatever Pro Tools links"},
        {{.movie = "/a.mov", .placement = onTrack, .trackMovies = 1, .linked = 3, .picked = true},
         "the one on the video track"},
        {{.movie = "/a.mov", .placement = onTrack, .trackMovies = 2},
         "the clip under the selection (2 movies on the video track)"},
        {{.movie = "/a.mov", .placement = VideoTrackPlacement{.trackMovie = "/a.mov"}, .linked = 1},
         "the only one linked · in the clip list, no clip on a video track"},
        {{.movie = "/b.mov", .placement = onTrack, .linked = 2, .picked = true},
         "picked by the user of 2 linked (which one is on the video track isn't known)"},
        {{.movie = "/b.mov", .linked = 2, .guess = MovieGuess::newestFile}, "the newest file of 2 linked"},
    };
    for (const auto& [inUse, words] : cases)
        EXPECT_EQ(MovieChoice::source(inUse, "kim").logWords(), words);

    // The menu line adds why the track didn't decide and what the user can do; the settings line
    // keeps to the guess.
    const MovieSource guessed{MovieSource::Guessed{3, MovieGuess::version, TrackClip::unnamed}};
    EXPECT_EQ(guessed.menuLine(), "Movie: the newest cut of 3 in the session, by name · Pro Tools didn't say which is "
                                  "on the video track · pick another under Movie");
    EXPECT_EQ(guessed.settingsLine(), "The newest cut of 3 in the session, by name.");
}

/// Each row's title, after "✓" when it is checked and in brackets when it can't be chosen.
std::vector<std::string> drawn(const MovieMenu::Facts& facts) {
    // Separators are disabled rows without a title, so they are drawn as "[]".
    return mapped(MovieMenu::rows(facts), [](const MovieMenuRow& row) {
        return (row.checked ? "✓" : "") + (row.enabled ? row.title : "[" + row.title + "]");
    });
}

TEST(MovieMenu, OffersOnlyWhatWouldChangeTheMovie) {
    const MovieFile a{"/A/Reel.mov", true};
    // A colon-separated path: its first part is the volume, so it equals
    // "/Volumes/Media/B/Reel.mov" below.
    const MovieFile b{"Media:B:Reel.mov", false};

    EXPECT_THAT(drawn({}), ElementsAre("[No movie read from the Pro Tools session]", "[]", "[Choose Movie…]"));
    // The movie in use can't be chosen again, since that would change nothing.
    EXPECT_THAT(drawn({.movies = {a}, .inUse = a.path, .canChoose = true}),
                ElementsAre("✓[Reel.mov]", "[]", "Choose Movie…"));
    // With a file from outside in use, the session's own movie becomes selectable, and a last row
    // leads back to it.
    EXPECT_THAT(
        drawn({.movies = {a}, .inUse = a.path, .chosen = "/x.mov", .canChoose = true}),
        ElementsAre("✓[x.mov (chosen by you)]", "[]", "Reel.mov", "[]", "Choose Movie…", "Use the Session's Movie"));
    // Two files share a name, so each title gains its folder.
    EXPECT_THAT(
        drawn({.movies = {a, b}, .inUse = "/Volumes/Media/B/Reel.mov"}),
        ElementsAre("[In this session:]", "Reel.mov · in A", "✓[Reel.mov · in B (offline)]", "[]", "[Choose Movie…]"));
    // When the track decides, picking a listed movie would have no effect, so none can be chosen.
    EXPECT_THAT(drawn({.movies = {a, {"/Other.mov", true}}, .inUse = a.path, .trackDecides = true}),
                ElementsAre("[Set by Pro Tools' video track:]", "✓[Reel.mov (on the video track)]", "[Other.mov]", "[]",
                            "[Choose Movie…]"));
    EXPECT_EQ(MovieMenu::rows({.movies = {b}})[0].kind, MovieMenuRow::Kind(MovieMenuRow::Movie{b.posixPath()}));
}

TEST(MovieRange, NamesASideOnlyWhenEveryClipMissesTheMovie) {
    using MovieRange::Side;
    // The movie runs from 0 to 600. Touching it doesn't count as overlapping, so a clip from −20
    // to 0 is before it and one from 600 on is after it. A single overlapping clip is enough for
    // no side to be named.
    const std::pair<std::vector<MovieRange::Region>, std::optional<Side>> cases[] = {
        {{{-20, 0}}, Side::before},
        {{{600, 720}}, Side::after},
        {{{-20, -5}, {700, 720}}, Side::both},
        {{{-20, 5}, {700, 720}}, {}},
        {{}, {}}};
    for (const auto& [regions, side] : cases)
        EXPECT_EQ(MovieRange::side(regions, 600), side);
    // A movie without a length has no outside, so no side is named.
    EXPECT_EQ(MovieRange::side({{700, 720}}, 0), std::nullopt);

    EXPECT_EQ(MovieRange::notice(Side::after, "S", "E", true),
              "These clips are after the end of the movie on your video track (it ends at E), so there is no picture "
              "here.");
    EXPECT_EQ(MovieRange::menuNote(Side::both, "S", "E", false),
              "Clips outside the movie (S to E): check Starts at in Settings");
}

TEST(MovieAccess, FindsTheSwitchThatCoversAPath) {
    using enum MovieAccess::Place;
    // A path under /Volumes counts as removable unless it is known not to be local. For folders in
    // the home that knowledge changes nothing. The folder name has to match in full and be
    // followed by something: neither "DesktopOld" nor "Desktop" alone is covered.
    const std::tuple<const char*, std::optional<bool>, MovieAccess::Place> cases[] = {
        {"/Volumes/Media/a.mov", {}, removableVolume},
        {"/Volumes/Media/a.mov", false, networkVolume},
        {"/Users/kim/Desktop/a.mov", {}, desktop},
        {"/Users/kim/Documents/x/a.mov", false, documents},
        {"/Users/kim/Downloads/a.mov", {}, downloads},
        {"/Users/kim/DesktopOld/a.mov", {}, other},
        {"/Users/kim/Desktop", {}, other}};
    for (const auto& [path, local, place] : cases)
        EXPECT_EQ(MovieAccess::place(path, "/Users/kim/", local), place) << path;

    // Five places give three notes: repeats are dropped and the order of first appearance is kept.
    EXPECT_THAT(MovieAccess::menuNotes({documents, documents, other, removableVolume, other}),
                ElementsAre(HasSubstr("turn on Documents Folder for"), HasSubstr(", allow Quillmar."),
                            HasSubstr("turn on Removable Volumes for")));
}

} // namespace
} // namespace qm
