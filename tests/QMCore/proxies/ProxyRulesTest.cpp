/*
 * Pins the rules and wordings around making a proxy: which folder it goes to, when to hold back,
 * how a new movie replaces the old one, what the waiting notice says and where it sits, and how
 * ffmpeg's text is read. Most expectations are exact strings, so a change of wording has to be
 * made here too. The values passed in stand for the state of the app, such as seconds since an
 * event or an open send. Error numbers link the parts: a failure is turned into one, and the
 * folder's explanation is chosen by it.
 */
#include "QMCore/proxies/FFmpegOutput.h"
#include "QMCore/proxies/MovieSwap.h"
#include "QMCore/proxies/ProxyFailure.h"
#include "QMCore/proxies/ProxyHold.h"
#include "QMCore/proxies/ProxyHome.h"
#include "QMCore/proxies/ProxyWait.h"
#include "tests/support/MemoryDefaults.h"

#include <gmock/gmock.h>

namespace qm {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
constexpr auto none = std::nullopt;

// The same text is passed as both the session and the chosen folder, so each case also shows that
// only the argument belonging to its place is used.
TEST(ProxyHome, NamesEachPlacesFolderOrWhyItCant) {
    const Path beside("/Volumes/Media/Show/Quillmar Proxies");
    const struct {
        ProxyPlace place;
        std::optional<std::string> given;
        std::optional<Path> folder;
    } cases[]{{ProxyPlace::session, "/Volumes/Media/Show/Show.PTX", beside},
              {ProxyPlace::session, "Media:Show:Show.ptf", beside},
              {ProxyPlace::session, "/Show.ptx", none},
              {ProxyPlace::session, "/Show/Show.wav", none},
              {ProxyPlace::session, "Show/Show.ptx", none},
              {ProxyPlace::session, none, none},
              {ProxyPlace::folder, "/Volumes/Media/Show//", beside},
              {ProxyPlace::folder, "/Volumes/Media/Show/Quillmar Proxies/", beside},
              {ProxyPlace::folder, "/", none},
              {ProxyPlace::folder, "Show", none},
              {ProxyPlace::thisMac, "/Show/Show.ptx", none}};
    for (const auto& [place, given, folder] : cases) {
        SCOPED_TRACE(given.value_or("none"));
        EXPECT_EQ(ProxyHome::wanted(place, given, given), folder);
        const auto missing = ProxyHome::missing(place, given, given);
        // Something is missing only where a folder was asked for and can't be named. Keeping
        // proxies on this Mac needs none, so that place has neither a folder nor a reason.
        ASSERT_EQ(missing.has_value(), !folder && place != ProxyPlace::thisMac);
        EXPECT_TRUE(!missing ||
                    std::holds_alternative<ProxyHome::NoSession>(*missing) == (place == ProxyPlace::session));
    }
}

TEST(ProxyHome, WordsAFallbackForEachReader) {
    // These are errno values: 28 is no space left, 1 is not permitted and, below, 2 is no such
    // file or directory. Each leads to its own explanation.
    const ProxyHome::Fallback full = ProxyHome::CantWrite{Path("/x"), 28};
    const ProxyHome::Fallback refused = ProxyHome::CantWrite{Path("/x"), 1};
    EXPECT_EQ(ProxyHome::menuNote(full, ProxyPlace::folder),
              "Proxies are kept on this Mac: that folder is on a drive without enough room");
    EXPECT_EQ(ProxyHome::words(ProxyHome::CantWrite{Path("/x"), 2}, ProxyPlace::session),
              "the session's folder can't be used (is its drive connected?)");
    EXPECT_EQ(ProxyHome::logDetail(full), " · /x · error 28");
    EXPECT_EQ(ProxyHome::noticeDetail(full, ProxyPlace::folder),
              "Your folder can't be used right now. The menu says why.");
    EXPECT_EQ(ProxyHome::noticeDetail(refused, ProxyPlace::session),
              "macOS isn't allowing the session's folder. The menu shows how.");
    // Having no session yet gives no notice, unlike a folder that refuses to be written to.
    EXPECT_EQ(ProxyHome::noticeDetail(ProxyHome::NoSession{}, ProxyPlace::session), none);
    EXPECT_EQ(ProxyHome::settingsLine(ProxyPlace::folder, "Work", refused, MovieAccess::Place::desktop),
              "On this Mac for now: macOS isn't allowing Quillmar to use that folder. " +
                  MovieAccess::menuNote(MovieAccess::Place::desktop));
    EXPECT_THAT(ProxyHome::settingsLine(ProxyPlace::thisMac, none, full, none), StartsWith("In Quillmar's own folder"));
    EXPECT_THAT(ProxyHome::settingsLine(ProxyPlace::folder, "Work", none, none),
                StartsWith("In a \"Quillmar Proxies\" folder inside Work. Kept under 20 GB;"));
}

TEST(ProxyHome, CountsAndLocatesProxies) {
    // This Mac's part is left out when it holds nothing, while the chosen place is named even with
    // 0 proxies.
    EXPECT_EQ(ProxyHome::countLine(ProxyPlace::session, {{2, 3'100'000'000}}, {}),
              "With this session: 2 proxies · 3.1 GB");
    EXPECT_EQ(ProxyHome::countLine(ProxyPlace::folder, {{0, 0}}, {1, 1'234'567'890}),
              "In your folder: 0 proxies · 0.0 GB · On this Mac: 1 proxy · 1.2 GB");

    // The order is this Mac's cache, the session's folder, then the chosen one. A folder that is
    // none of these is called by its parent's name, so "/Work/P" becomes "Work".
    const ProxyHome::KnownFolders known{Path("/cache"), Path("/Show/P"), Path("/Mine/P")};
    const auto at = [&](const char* folder) { return ProxyHome::whereIs(Path(folder), known); };
    EXPECT_EQ(ProxyHome::elsewhereNote(at("/Work/P"), none), "This movie's proxy is read from \"Work\".");
    EXPECT_EQ(at("/Show/./P").words(), "the session's folder");
    EXPECT_EQ(ProxyHome::elsewhereNote(at("/cache"), at("/Mine/P")),
              "This movie's proxy is read from this Mac for now. It is copied to the folder you chose (Mine) when no "
              "send is open.");
    EXPECT_FALSE(ProxyHome::releasedAtClose(Path("/cache/a.mov"), Path("/cache/")));
    // "/cache 2" begins with the same letters but isn't inside "/cache": whole path components
    // have to match.
    EXPECT_TRUE(ProxyHome::releasedAtClose(Path("/cache 2/a.mov"), Path("/cache")));
}

TEST(ProxyHold, HoldsOnlyOutsideASendAndOnlyForAWhile) {
    using namespace ProxyHold;
    // A guess is held for 10 seconds at most, so 9.5 leaves 0.5. A time before zero counts as
    // zero, or -3 would hold it for 13.
    EXPECT_EQ(guess({.isGuess = true, .sessionOpen = true, .since = 9.5}), Held(Seconds{0.5}));
    EXPECT_EQ(guess({.isGuess = true, .sessionOpen = true, .since = -3}), Held(Seconds{10}));
    EXPECT_EQ(guess({.isGuess = true, .sessionOpen = true, .since = 10}), none);
    // Without an open session the 10 seconds don't apply, and even 99 has to wait for the session.
    EXPECT_EQ(guess({.isGuess = true, .since = 99}), Held(UntilSessionShown{}));
    // An open send ends a hold at once, here and for an unknown place.
    EXPECT_EQ(guess({.isGuess = true, .sendOpen = true}), none);
    EXPECT_EQ(guess({}), none);
    EXPECT_EQ(place({.unknown = true}), Held(UntilSessionShown{}));
    // An unknown place gets 20 seconds from when the session was shown: 5 have passed, 15 remain.
    EXPECT_EQ(place({.unknown = true, .sinceShown = 5}), Held(Seconds{15}));
    EXPECT_EQ(place({.unknown = true, .sinceShown = 20}), none);
    EXPECT_EQ(place({.unknown = true, .sendOpen = true}), none);

    EXPECT_TRUE(sessionShown("", 1, "noopenedsession"));
    EXPECT_FALSE(sessionShown("", 0, none));
    // Either form of the no-session message outweighs a name and a count of 1. The all-lower-case
    // word without its prefix, above, does not.
    EXPECT_FALSE(sessionShown("Show", 1, "PT_NoOpenedSession"));
    EXPECT_FALSE(sessionShown("Show", 1, "There is No Open Session."));
}

TEST(MovieSwap, EndsAtTheFirstMappedSeekInTheNewProxy) {
    const Path proxy("/cache/b.mov");
    MovieSwap swap;
    // A change reported with false starts no swap, so a proxy that becomes ready afterwards asks
    // for no step.
    EXPECT_FALSE(swap.movieChanged("B.mov", false));
    EXPECT_EQ(swap.proxyReady(proxy, none), MovieSwap::Step::nothing);

    ASSERT_TRUE(swap.movieChanged("A.mov", true));
    swap.failed("stopped");
    EXPECT_EQ(swap.notice(), "The new movie on your video track (A.mov) couldn't be prepared: stopped");
    // A failed swap keeps its notice but no longer acts on a proxy; the next change of movie
    // starts afresh.
    EXPECT_EQ(swap.proxyReady(proxy, none), MovieSwap::Step::nothing);

    ASSERT_TRUE(swap.movieChanged("B.mov", true));
    EXPECT_EQ(swap.notice(), "Preparing the new movie on your video track (B.mov)…");
    // While the proxy is still being prepared, a finished seek can only belong to the old picture
    // and must not end the swap.
    EXPECT_FALSE(swap.seekDone(true));
    // The second path is the proxy now loaded. While it differs the new one must be loaded, and
    // once it is the same only a seek remains.
    EXPECT_EQ(swap.proxyReady(proxy, Path("/cache/a.mov")), MovieSwap::Step::load);
    EXPECT_EQ(swap.proxyReady(proxy, proxy), MovieSwap::Step::seek);
    EXPECT_FALSE(swap.seekDone(false));
    EXPECT_TRUE(swap.seekDone(true));
    // Ending leaves nothing behind: the swap equals a new one.
    EXPECT_EQ(swap, MovieSwap());
}

TEST(ProxyWait, WordsTheWait) {
    // Minutes round up, so 61 seconds is 2 minutes. From 90 minutes on, the time goes to the
    // nearest half hour: 100 minutes is 1.67 hours and becomes 1.5, while 105 minutes is 1.75 and
    // becomes 2.
    const std::pair<double, const char*> times[]{{59, "under a minute left"},    {60, "about 1 min left"},
                                                 {61, "about 2 min left"},       {5340, "about 89 min left"},
                                                 {5341, "about 1.5 hours left"}, {6000, "about 1.5 hours left"},
                                                 {6300, "about 2 hours left"}};
    for (const auto& [seconds, words] : times)
        EXPECT_EQ(ProxyWait::timeLeft(seconds), words);
    // A quarter done in 3 seconds leaves three quarters, 3 × 0.75 / 0.25 = 9. Too little time or
    // progress gives no estimate rather than a wild one.
    EXPECT_EQ(ProxyWait::secondsLeft(3, 0.25), 9);
    EXPECT_EQ(ProxyWait::secondsLeft(2.9, 0.25), none);
    EXPECT_EQ(ProxyWait::secondsLeft(30, 0.019), none);
    EXPECT_EQ(ProxyWait::secondsLeft(30, 1), none);
    // The percentage is cut, not rounded, so 100% isn't shown before the end.
    EXPECT_EQ(ProxyWait::title(0.999), "Preparing picture: 99%");
    EXPECT_EQ(ProxyWait::detail("about 2 min left", true), "About 2 min left. Pro Tools' video plays until then.");
    EXPECT_EQ(ProxyWait::failedDetail(ProxyFailure::stoppedForRoom, false),
              "Not enough free disk space. The menu says why.");
}

TEST(ProxyWait, PlacesTheNotice) {
    using Away = FrontAppWatch::Away;
    using ProxyWait::Place;
    testing::MemoryDefaults defaults;
    EXPECT_EQ(ProxyWait::storedPlace(defaults), Place::menuBar);
    defaults.set("ProxyNoticePlace", std::string("picture"));
    EXPECT_EQ(ProxyWait::storedPlace(defaults), Place::picture);

    EXPECT_TRUE(ProxyWait::visible(none, false, Place::picture));
    // Another app in front hides the notice. With Pro Tools in front it stays by the menu bar but
    // not over the picture.
    EXPECT_FALSE(ProxyWait::visible(Away::other, true, Place::menuBar));
    EXPECT_FALSE(ProxyWait::visible(Away::proTools, false, Place::picture));
    EXPECT_TRUE(ProxyWait::visible(Away::proTools, false, Place::menuBar));

    // Centred, with its top 12 below the picture's: x is 100 + (961 - 380) / 2 = 390.5, rounded to
    // 391, and y is 100 + 540 - 12 - 54 = 574, as y grows upwards.
    EXPECT_EQ(ProxyWait::frameOver({100, 100, 961, 540}, 12), (BottomLeftRect{391, 574, 380, 54}));
    // The notice doesn't shrink below 240, so on a picture 200 wide it sticks out by 20 on both
    // sides.
    EXPECT_EQ(ProxyWait::frameOver({0, 0, 200, 100}, 36), (BottomLeftRect{-20, 10, 240, 54}));
    const BottomLeftRect icon{1400, 876, 30, 24};
    // Centring under the icon would give x = 1225, but a margin of 8 at the screen's right edge
    // allows 1440 - 8 - 380 = 1052 at most. The gap below the icon is 6.
    EXPECT_EQ(ProxyWait::frameBelow(icon, {0, 0, 1440, 876}, 380), (BottomLeftRect{1052, 816, 380, 54}));
    EXPECT_EQ(ProxyWait::frameBelow(icon, {1300, 0, 2000, 876}, 380).x, 1308);
    // On a screen too narrow for both margins the right one wins: 1600 - 8 - 380 = 1212.
    EXPECT_EQ(ProxyWait::frameBelow(icon, {1300, 0, 300, 876}, 380).x, 1212);
    // Below this icon y would be -60, off the screen, so it stops 6 above the bottom edge at 24.
    EXPECT_EQ(ProxyWait::frameBelow({1400, 0, 30, 24}, {0, 24, 1440, 876}, 380).y, 30);
}

TEST(FFmpegOutput, ReadsADescriptionWithoutTrustingTheMoviesTags) {
    // Only lines in ffmpeg's own form count. The duration inside the comment, the one-digit
    // timecode, the audio's 48000x24, the cover's 600x600 and the hex codec tag must all be passed
    // over.
    EXPECT_EQ(FFmpegDescription::movieInfo("Input #0, mxf, from 'a.mxf':\n"
                                           "    comment         : Duration: 99:00:00.00, it says\n"
                                           "    timecode        : 1:00:00:00\n"
                                           "    timecode        : 00:59:58;02\r\n"
                                           "  Duration: 01:02:03.50, start: 0.000000, bitrate: 1000 kb/s\n"
                                           "  Stream #0:0: Audio: pcm_s24le, 48000x24\n"
                                           "  Stream #0:1: Video: mjpeg, yuvj420p(pc), 600x600 (attached pic)\n"
                                           "  Stream #0:2: Video: dnxhd (AVdh / 0x68645641), yuv422p, 1920x1080\n"),
              (MovieInfo{3723.5, "00:59:58;02", Size{1920, 1080}}));
    for (const char* line : {"Duration: N/A, bitrate: N/A", "Duration: 02:03.5, start: 0", "Duration: inf:00:00",
                             "Duration: 1e308:00:00", "Duration: "})
        EXPECT_EQ(FFmpegDescription::movieInfo(line), none) << line;
}

TEST(FFmpegOutput, ReadsWhichPictureAMovieHasAndHowItsColoursAreCoded) {
    using Picture = FFmpegDescription::Picture;
    // Cover art is listed as a video stream too; alone it gives no picture, and before a real one
    // it is skipped.
    const std::string cover = "  Stream #0:0: Video: mjpeg (Baseline), yuvj420p(pc, bt470bg/unknown/unknown), 600x600 "
                              "[SAR 1:1 DAR 1:1], 90k tbr, 90k tbn (attached pic)\n";
    // A picture holds ffmpeg's stream number, pixel format, full range or not, colour matrix and
    // size. The matrix is the first of the three slash-separated names, and 0 for gbr is a known
    // value, unlike none. The first real video stream wins, even over a larger one.
    const std::pair<std::string, std::optional<Picture>> cases[]{
        {"  Stream #0:0: Video: mpeg2video (Main), yuv420p(tv, progressive), 720x576 [SAR 16:15 DAR 4:3], 25 fps",
         Picture{0, "yuv420p", false, none, {720, 576}}},
        {"  Stream #0:0[0x1]: Audio: pcm_s16le, 48000 Hz\n"
         "  Stream #0:1[0x2](und): Video: dnxhd (DNXHR LB) (AVdh / 0x68645641), yuv422p(tv, bt709/unknown/unknown), "
         "1280x720, 25 fps\n"
         "  Stream #0:3[0x4]: Video: dnxhd (DNXHR LB) (AVdh / 0x68645641), yuv422p(tv, bt709), 1920x1080\n",
         Picture{1, "yuv422p", false, 1, {1280, 720}}},
        {cover + "  Stream #0:1: Video: h264 (High), yuv420p(tv, smpte170m, progressive), 320x180",
         Picture{1, "yuv420p", false, 6, {320, 180}}},
        {"  Stream #0:0: Video: vp9 (Profile 1), gbrp(pc, gbr/unknown/unknown, progressive), 320x180, lossless",
         Picture{0, "gbrp", true, 0, {320, 180}}},
        {"  Stream #0:0[0x1]: Video: png (png  / 0x20676E70), rgb24(pc, progressive), 320x180 [SAR 1:1 DAR 16:9]",
         Picture{0, "rgb24", true, none, {320, 180}}},
        {"  Stream #0:2: Video: prores (apcn), yuv422p10le(tv, unknown/bt709/bt709), 1920x1080",
         Picture{2, "yuv422p10le", false, none, {1920, 1080}}},
        {cover, none},
        {"  Stream #0:0: Audio: pcm_s24le, 48000x24", none}};
    for (const auto& [text, picture] : cases)
        EXPECT_EQ(FFmpegDescription::picture(text), picture) << text;
}

TEST(FFmpegOutput, CleansComplaintsAndWordsExitStatuses) {
    const std::vector<std::string> lines{"frame=1", "[mov @ 0x55aB] no moov", "Error é", "Error two"};
    EXPECT_EQ(FFmpegProgress::complaint(lines, 2, 400), "[mov] no moov · Error é");
    // The limit counts characters: the two complaints with their separator make 23, though 25
    // bytes in UTF-8, and the third is cut off.
    EXPECT_EQ(FFmpegProgress::complaint(lines, 3, 23), "[mov] no moov · Error é");
    EXPECT_EQ(FFmpegProgress::complaint({"frame=1"}, 3, 400), none);

    // An exit status keeps only the low eight bits, so ffmpeg's -28 arrives as 256 - 28 = 228 and
    // its -1 as 255.
    EXPECT_EQ(ProxyFailure::words("ffmpeg exit 228"), "the disk is full");
    EXPECT_EQ(ProxyFailure::words("ffmpeg exit 255"), "macOS didn't allow reading the movie");
    EXPECT_THAT(ProxyFailure::words("ffmpeg exit 1"), EndsWith("converted (code 1). Send Log… shows why"));
    // Text that isn't exactly the prefix and a number passes through unchanged.
    for (const char* text : {"ffmpeg exit ", "ffmpeg exit 1x", "stopped"})
        EXPECT_EQ(ProxyFailure::words(text), text);
}

TEST(ProxyFailure, BlamesTheFolderOnlyForRoomAndForWhatBecameOfTheFinishedFile) {
    // No number means the folder isn't at fault, so a job that was stopped or gave an unlike file
    // doesn't blame it.
    const std::pair<std::string, std::optional<int>> failures[]{
        {ProxyFailure::noRoom("needs 6.0 GB free"), 28},
        {ProxyFailure::stoppedForRoom, 28},
        {ProxyFailure::notMoved, 5},
        {ProxyFailure::stopped, none},
        {ProxyFailure::unlikeItsMovie({1, 0, 1}, {2, 0, 1}), none}};
    for (const auto& [failure, number] : failures)
        EXPECT_EQ(ProxyFailure::folderError(failure), number) << failure;
}

} // namespace
} // namespace qm
