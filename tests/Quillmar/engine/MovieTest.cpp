/*
 * Checks which movie the engine shows for a session and at what time that movie starts. Facts
 * reach it by two ways, the fake Pro Tools' answer about its session and the lines written to its
 * log, and the tests make these agree, differ or fall silent. The expected picture times are the
 * playhead's session time minus the movie's start, so a wrong start shows up as a wrong time.
 * Choices and placements seen on the track are stored in the defaults, which outlive kill, and
 * several tests rely on that to look at a second run.
 */
#include "tests/Quillmar/engine/EngineTest.h"

namespace qm::testing {
namespace {

using Source = AppSettings::MovieStartSource;

constexpr const char* cut2 = "/Volumes/Media/Reel 1 v2.mov";
constexpr const char* cut3 = "/Volumes/Media/Reel 1 v3.mov";

class Movie : public EngineTest {
protected:
    const MovieStart& start() { return engine().movieStart(); }
    // An empty string stands for no movie in use.
    std::string inUse() { return engine().movieInUse().movie().value_or(Path()).string(); }

    /// The session is opened anew, and the log says nothing of its video track.
    void forgetVideoTrack() { logSessionOpened("Reel 1"); }
    // Pro Tools is asked about its movies while it is in front, so it has to be brought forward
    // and given time before the editor returns.
    void lookAgainInProTools() {
        workspace.activate(proToolsApp);
        advance(10);
        workspace.activate(editor.application);
    }
    // Replaces the whole map, so a start typed earlier for another movie is gone.
    void type(const char* timecode) { set(&AppSettings::movieStarts, {{moviePath, timecode}}); }
};

TEST_F(Movie, StartsWhereTheBestSourceSays) {
    // At 25 frames a second, 90,050 frames are 3602 s, or 01:00:02:00. The playhead is at 3610.5
    // s, which leaves 8.5 s into the movie.
    addMovie(moviePath, {.timecode = {{.frameNumber = 90'050}}});
    forgetVideoTrack();
    startFollowing();
    EXPECT_EQ(start().movieStartChoice(), (AppSettings::MovieStart{"01:00:02:00", Source::movie}));
    EXPECT_EQ(start().startReason(), "nothing about the video track in Pro Tools' log since the session opened");
    EXPECT_THAT(window.shownTime(), Shows(8.5));

    set(&AppSettings::movieStartAuto, false);
    EXPECT_EQ(start().movieStartChoice().source, Source::assumed);
    // The first text is 59 × 60 + 58 = 3598 s. The other two, one incomplete and one far too
    // large, fall back to the assumed 3600 s and must not overflow.
    const std::pair<const char*, double> typed[] = {
        {"00:59:58:00", 3598}, {"00:59", 3600}, {"99999999999999:00:00:00", 3600}};
    for (const auto& [text, seconds] : typed) {
        type(text);
        EXPECT_EQ(start().movieStartSeconds(), seconds) << text;
    }

    // The expected starts fit 25 units a second for this argument, so 25 is 1 s after the session
    // start and the picture moves to 9.5 s. The automatic start is still off here, yet the
    // placement on the track is used.
    logVideoTrack(moviePath, 25);
    advance(10);
    EXPECT_EQ(start().startReason(), std::nullopt);
    EXPECT_THAT(window.shownTime(), Shows(9.5));
    EXPECT_TRUE(loggedInOrder({"PRO TOOLS video track · the movie's first frame at 01:00:01:00",
                               "MOVIE starts at 01:00:01:00 · where Pro Tools has its clip on the video track"}));
}

// The first run sees the movie on the track at 01:00:05:00 and stores that. After kill the log no
// longer tells of the track, so the second run has to use the stored place.
TEST_F(Movie, ItsPlaceIsRememberedAcrossRunsWhileTheFileIsTheSame) {
    switchOn();
    kill();
    forgetVideoTrack();
    startFollowing();
    EXPECT_EQ(start().movieStartChoice(), (AppSettings::MovieStart{"01:00:05:00", Source::lastSeen}));
    EXPECT_EQ(start().lastSeenText(), "Mar 1, 12:00");
    EXPECT_THAT(window.shownTime(), Shows(5.5));

    // A longer file counts as another file, so the remembered place no longer applies and the
    // start is assumed again.
    scratch.append(places.onHost(moviePath), "more");
    send();
    EXPECT_EQ(start().movieStartChoice().source, Source::assumed);
}

// The new session's lines are written without letting time pass, so the start of the send is what
// makes the engine take them in. Resetting for the new session after reading them would lose the
// rate and the placement.
TEST_F(Movie, ASendJustAfterAnotherSessionOpenedKeepsItsFreshFacts) {
    switchOn();
    proTools.session.session = "Reel 2";
    proTools.session.sessionStart = "02:00:00:00";
    proTools.session.tcRate = "STCR_Fps24";
    logSessionOpened("Reel 2");
    logInProTools("Timecode Rate: 24 Frame");
    logVideoTrack(moviePath, 50);
    report(SendStarted{});
    EXPECT_EQ(engine().session().rate(), FrameRate::fps24) << "the old session's rate is forgotten";
    report(twoClips());
    advance(0.5);
    // 50 units are 2 s, so the movie starts at 02:00:02:00. The playhead is 10.5 s into the
    // session, which gives 8.5 s.
    EXPECT_EQ(start().movieStartChoice(), (AppSettings::MovieStart{"02:00:02:00", Source::proTools}));
    EXPECT_THAT(window.shownTime(), Shows(8.5));
}

TEST_F(Movie, SessionsComeAndGoWithProToolsLog) {
    switchOn();
    // A session that was already open at switch-on is not announced as opened.
    EXPECT_EQ(logged("session opened"), 0);
    logInProTools("Closing session: Reel 1.ptx");
    advance(10);
    EXPECT_EQ(engine().session().sessionKey(), std::nullopt);
    EXPECT_FALSE(engine().movieInUse().canChooseMovieFile());

    proTools.session.session = "Reel 2";
    // The list is emptied and cut2 is made known without being put back into it, so the name in
    // the log is the one way to find the movie.
    proTools.session.movies.clear();
    addMovie(cut2);
    logSessionOpened("Reel 2");
    logVideoTrack(cut2, 0);
    advance(10);
    EXPECT_EQ(inUse(), cut2);
    EXPECT_TRUE(
        loggedInOrder({"no session open (its log shows the session closed)", "a session is open (its log names one)",
                       "PRO TOOLS session opened · Reel 2", "Pro Tools listed no video files · the one its log"}));
}

TEST_F(Movie, ProToolsIsAskedOnlyWhileInFrontAndItsSilenceIsLoggedOnce) {
    proTools.failure = "not answering";
    switchOn();
    // With the editor in front, 30 s must pass without another read.
    const int asked = proTools.movieReads;
    advance(30);
    EXPECT_EQ(proTools.movieReads, asked);
    lookAgainInProTools();
    lookAgainInProTools();
    EXPECT_EQ(logged("PRO TOOLS movie read failed · not answering"), 1);
    EXPECT_EQ(engine().proxyFlow().proxyLine(), "No movie found in the Pro Tools session yet");

    proTools.failure.reset();
    lookAgainInProTools();
    EXPECT_EQ(inUse(), moviePath);
}

// Climbs the order from the weakest source to the strongest, then takes the strongest away.
TEST_F(Movie, AChosenFileBeatsTheVideoTrackWhichBeatsAPickWhichBeatsAGuess) {
    proTools.session.movies = {addMovie(moviePath), addMovie(cut2), addMovie(cut3)};
    forgetVideoTrack();
    switchOn();
    EXPECT_EQ(inUse(), cut3);
    engine().chooseMovie(cut2, "the menu");
    EXPECT_EQ(engine().movieInUse().movieItems().at(1), (MovieInUse::MovieItem{cut2, "Reel 1 v2.mov", true, true}));
    logVideoTrack(moviePath, 125);
    advance(10);
    EXPECT_EQ(inUse(), moviePath);

    // The chosen file does not exist, yet it is kept and reported offline instead of falling back
    // to the track's movie. The choice is stored under the session's name, and by its Volumes path
    // although the host path was passed in.
    engine().chooseMovieFile(places.onHost("/Volumes/Other/Gone.mov"));
    advance(10);
    EXPECT_EQ(engine().proxyFlow().proxyLine(), "Movie offline: Gone.mov");
    EXPECT_EQ(start().startReason(), "the clip on the video track is another movie");
    EXPECT_EQ(AppSettings::load(defaults).movieFiles, (AppSettings::TextMap{{"Reel 1", "/Volumes/Other/Gone.mov"}}));
    engine().useSessionMovie();
    EXPECT_EQ(inUse(), moviePath);
}

// The movie is first absent, then 10 s long, then 60 s long under the same path. From a start at
// 01:00:05:00 the 10 s version ends at 01:00:15:00. Tab 2 begins at 01:00:18:00, so parking 3 s
// into it is 01:00:21:00, past that end but 16 s into the longer version.
TEST_F(Movie, IsReadAgainWhenItComesOnlineOrIsOverwritten) {
    files.remove(places.onHost(moviePath));
    movies.known.clear();
    switchOn();
    EXPECT_EQ(logged("length not read · picture size not read"), 1);

    addMovie(moviePath, {.seconds = 10});
    lookAgainInProTools();
    lookAgainInProTools();
    EXPECT_EQ(logged("length 10.0 s · picture 1920×1080"), 1);
    send();
    park(2, 3);
    EXPECT_EQ(window.shownTime(), std::nullopt);
    EXPECT_THAT(window.label, HasSubstr("past the end of the movie"));
    EXPECT_THAT(engine().outsideMovie()->line, HasSubstr("01:00:15:00"));

    addMovie(moviePath, {.seconds = 60});
    // Growing the file is what marks it as overwritten; the path alone stays the same.
    scratch.append(places.onHost(moviePath), "a longer cut");
    send();
    EXPECT_THAT(window.shownTime(), Shows(16));
}

TEST_F(Movie, ClipsThatAllMissItAreSaidOnThePicture) {
    // 2500 units are 100 s, so the movie starts at 01:01:40:00, after the sent clips.
    logVideoTrack(moviePath, 2500);
    switchOn();
    send();
    EXPECT_THAT(window.noticeText(), Optional(HasSubstr("01:01:40:00")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(logged("MOVIE range · every sent clip is before its start (the movie starts 01:01:40:00 on the video "
                     "track, ends 01:02:40:00, 60.0 s long): the picture stays black"),
              1);

    // Moving the start to 01:00:05:00 must clear both the notice and the note without a new send.
    logVideoTrack(moviePath, 125);
    advance(10);
    EXPECT_EQ(window.noticeText(), std::nullopt);
    EXPECT_EQ(engine().lastNote(), std::nullopt);
    EXPECT_THAT(window.shownTime(), Shows(5.5));
}

TEST_F(Movie, ChangedDuringASendItIsCoveredUntilTheNewOneIsOnItsFrame) {
    proTools.session.movies.push_back(addMovie(cut2));
    startFollowing();
    // Held work keeps the new movie from getting ready, so the covered state can be checked. The
    // old movie's picture must not stay up under the new one's name.
    scheduler.hold("", true);
    logVideoTrack(cut2, 0);
    advance(10);
    EXPECT_EQ(window.shownTime(), std::nullopt);
    EXPECT_THAT(window.noticeText(),
                Optional(StartsWith("Preparing the new movie on your video track (Reel 1 v2.mov)")));

    scheduler.hold("", false);
    advance(0.5);
    EXPECT_THAT(window.shownTime(), Shows(10.5));
    EXPECT_THAT(window.movie()->name(), StartsWith("Reel 1 v2-"));
    EXPECT_EQ(window.noticeText(), std::nullopt);
    EXPECT_TRUE(loggedInOrder({"MOVIE changed during the send", "MOVIE switched · ", "PICTURE · the new movie shows"}));
}

TEST_F(Movie, TheTracksMovieDropsWhatWasKeptForTheSessionsOtherMovies) {
    switchOn();
    // Loaded first because the save writes the table back: the engine's own entry for the track's
    // movie has to be in it.
    SeenPlacements kept = SeenPlacements::load(defaults, places.loginName);
    const std::int64_t size = 3;
    kept.note("Reel 1", cut2, {.seconds = 3601, .size = size, .modified = 1, .at = scheduler.now()});
    kept.note("Reel 2", cut2, {.seconds = 7201, .size = size, .modified = 1, .at = scheduler.now()});
    kept.save(defaults);
    kill();

    // Within ten minutes the movie's own entry is the same, so only the dropping is left to save.
    switchOn();
    advance(20);
    EXPECT_EQ(logged("PRO TOOLS video track · what was kept for this session's other movies is dropped: the track's "
                     "movie is Reel 1.mov"),
              1);
    // Two entries remain: the track's movie in Reel 1, and cut2 in Reel 2. Dropping goes by
    // session, so the same file kept for another session survives.
    const SeenPlacements saved = SeenPlacements::load(defaults, places.loginName);
    EXPECT_EQ(saved.last("Reel 1", cut2, size, 1), std::nullopt);
    EXPECT_NE(saved.last("Reel 2", cut2, size, 1), std::nullopt);
    EXPECT_THAT(saved.all(), ::testing::SizeIs(2));
}

} // namespace
} // namespace qm::testing
