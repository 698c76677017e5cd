/*
 * Drives the engine through whole sends from an audio editor and back, on fakes for the editors,
 * Pro Tools, the scheduler and the windows. A test spoils or delays one input, reports the send,
 * and then reads the status text, the last note, the log and the movie time on show. The fixture's
 * two-clip session is the common ground: its clips and handles turn a position in an editor tab
 * into session time, and the movie's start turns that into movie time.
 */
#include "tests/Quillmar/engine/EngineTest.h"

namespace qm::testing {
namespace {

using SendRoad = EngineTest;

TEST_F(SendRoad, PutsTheEditorsFrameOnTheScreenUntilTheSendBack) {
    switchOn();
    EXPECT_EQ(engine().statusText(), "Watching");
    EXPECT_EQ(engine().proxyFlow().proxyLine(), "Picture ready · Reel 1.mov · starts 01:00:05:00");

    send();
    // Tab 1 begins at 01:00:08:00 and RX stands 2.5 s into it, so the editor is 10.5 s after the
    // session start. The movie begins at 01:00:05:00, which leaves 5.5 s. At 25 frames a second
    // the half second is 12.5 frames, shown below as frame 12.
    EXPECT_THAT(window.shownTime(), Shows(5.5));
    EXPECT_EQ(engine().statusText(), "Following RX · tab 1 · 01:00:10:12");
    EXPECT_THAT(engine().lastNote(), Optional(StartsWith("Send · 2 tabs mapped (")));
    EXPECT_EQ(peers.watchers[EditorKind::rx]->expected, proTools.session.expected());
    EXPECT_TRUE(defaults.flag("gettingStartedSentOnce"));

    sendBack();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(engine().statusText(), "Watching");
    EXPECT_EQ(engine().lastNote(), "Send-back · 1 tab · lengths OK");
    EXPECT_THAT(proTools.videoUpdates(), IsEmpty());
    // The numbers in these lines hang together. Clip A lasts 192000 samples and clip B 144000, and
    // a handle of 96000 on both sides makes the tabs' 384000 and 336000 frames. The handle is 2 s
    // at 48 kHz, so the tabs start at 8 s and 18 s where the clips start at 10 s and 20 s.
    EXPECT_TRUE(loggedInOrder(
        {"SEND starting · RX 11 · reading Pro Tools now",
         "PRO TOOLS 2024.10 · Reel 1 · STCR_Fps25 · session starts 01:00:00:00 · selection 01:00:10:00 → 01:00:23:00 · "
         "2 "
         "clip(s) on 1 track(s) inside · 0 [] fade row(s) · movie /Volumes/Media/Reel 1.mov · Link Track and Edit "
         "Selection on",
         "SEND · RX · 2 tab(s) · frames 384000 336000 · stamp(s) []",
         "handle 96000 · stamp = selection in: false · tab 1 starts 01:00:08:00 (A) · tab 2 starts 01:00:18:00 (B)",
         "COMPOSITE VIEW · the picture steps aside", "FOLLOW · RX · Picture ready", "PICTURE · plays from ",
         "RX 11 TIMELINE · pid ", "RX readable · Pro Tools 1 at 2.5 s", "RX tab · \"Pro Tools 1\" → tab 1",
         "PICTURE · seek done · showing", "WINDOW · {{100, 670}, {640, 360}} · over Pro Tools' video window",
         "SEND-BACK starting · picture closed", "READS · ", "SUMMARY · plays 0 · seeks 1 ",
         "SEND-BACK · tab 1: 384000 frames, ok"}));
}

TEST_F(SendRoad, TabsThatComeBeforeTheReadWaitForIt) {
    switchOn();
    // Holding this queue keeps the Pro Tools read from finishing, so the tabs arrive first. Until
    // the read is in they can be counted but not placed.
    scheduler.hold("Quillmar.work", true);
    report(SendStarted{});
    send();
    EXPECT_EQ(engine().lastNote(), "Send · 2 tabs to RX");
    EXPECT_FALSE(engine().isFollowing());

    scheduler.hold("Quillmar.work", false);
    advance(0.5);
    EXPECT_THAT(window.shownTime(), Shows(5.5));
    EXPECT_EQ(proTools.sendReads, 1);

    report(twoClips());
    EXPECT_TRUE(engine().isFollowing()) << "a send whose start wasn't seen reads Pro Tools itself";
    EXPECT_EQ(proTools.sendReads, 2);
}

TEST_F(SendRoad, ASecondSendThatNeverArrivesLeavesItWatching) {
    startFollowing();
    report(SendStarted{});
    EXPECT_EQ(engine().statusText(), "Watching");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SendRoad, SaysWhyASendFailedAndFollowsTheNext) {
    const struct {
        // Makes the next send fail at a different stage: the read, the mapping of tabs to clips,
        // or the placing when the read has no clips. In the second case clip A grows from 192000
        // to 240000 samples, so its tab of 384000 leaves 72000 for a handle where clip B's leaves
        // 96000.
        std::function<void()> spoil;
        const char* status;
        const char* note;
        const char* line;
    } cases[] = {
        {[&] { proTools.failure = "timed out"; }, "Send seen, Pro Tools not read (see below)",
         "Send · 2 tabs · Pro Tools not read: timed out", "PRO TOOLS read failed · timed out"},
        {[&] { proTools.session.info.tracks[0].clips[0].end += 48000; }, "Send seen, tabs not mapped (see below)",
         "Send not mapped: ", "selection 480000–1104000 · Dialog: clips A 480000–720000, B 960000–1104000 · fades "},
        {[&] {
             proTools.session.info.tracks[0].clips.clear();
             proTools.session.linkTrackAndEditSelection = false;
         },
         "Send seen, a Pro Tools option was off (see below)", "Send not placed: ", "LINK notice · Link Track"},
    };
    switchOn();
    // A copy of the intact session, since the spoiling steps change it in place. It goes back
    // before the second send of a round, which shows that a failure doesn't stop the next follow.
    const ProToolsSendRead sound = proTools.session;
    for (const auto& [spoil, status, note, line] : cases) {
        SCOPED_TRACE(status);
        spoil();
        send();
        EXPECT_EQ(engine().statusText(), status);
        EXPECT_THAT(engine().lastNote(), Optional(StartsWith(note)));
        EXPECT_GE(logged(line), 1);
        EXPECT_FALSE(window.isVisible());

        proTools.session = sound;
        proTools.failure.reset();
        send();
        EXPECT_THAT(window.shownTime(), Shows(5.5));
    }
    EXPECT_EQ(proTools.shutdowns, 2) << "after each failed read";
}

TEST_F(SendRoad, WarnsOnceAndEarlyWhenTheLinkOptionIsOff) {
    proTools.session.info.tracks[0].clips.clear();
    proTools.session.linkTrackAndEditSelection = false;
    switchOn();
    EXPECT_TRUE(engine().showUpdatesNote());
    report(SendStarted{});
    EXPECT_TRUE(linkBanner.isVisible());
    EXPECT_FALSE(updatesBanner.isVisible());
    EXPECT_EQ(linkBanner.frame, (BottomLeftRect{1492, 996, 420, 54}));
    EXPECT_EQ(peers.watchers[EditorKind::rx]->expected, ExpectedTabs::countOnly);

    // The tabs that arrive after 20 s must not renew the notice: 20 and 10 make up the 30 s,
    // counted from the start report.
    advance(20);
    report(twoClips());
    advance(10);
    EXPECT_FALSE(linkBanner.isVisible());
    EXPECT_EQ(logged("LINK notice · gone: its 30 s are up"), 1);

    engine().setMenuBarIcon(nullptr);
    EXPECT_FALSE(engine().showUpdatesNote());
    report(SendStarted{});
    // Without a menu bar icon the banner is centred on the picture's place: 230 + 380 / 2 is 420,
    // the same as 100 + 640 / 2 for the window in the first test.
    EXPECT_EQ(linkBanner.frame, (BottomLeftRect{230, 964, 380, 54})) << "where the picture goes";
    engine().setBypass(true);
    report(SendStarted{});
    EXPECT_FALSE(linkBanner.isVisible());
    EXPECT_EQ(logged("LINK notice · not shown under Bypass"), 1);
}

TEST_F(SendRoad, CountsAnUnknownRateAs23976) {
    proTools.session.tcRate = "STCR_Odd";
    startFollowing();
    send();
    EXPECT_EQ(logged("PRO TOOLS · timecode rate STCR_Odd not known; counting 23.976"), 1);
    EXPECT_TRUE(engine().isFollowing());
}

TEST_F(SendRoad, ASendBackEndsOnlyItsOwnFollow) {
    const SendBack trapped{{{2, 672000, LengthVerdict::check(336000, 672000, 336000)}, {3, 10}}};
    startFollowing();
    report(SendBackStarted{});
    advance(1);
    // The new send comes between the start of the send-back and its result, so the result is about
    // tabs no longer followed. Its length warning still reaches the note, but the picture stays.
    send();
    report(trapped);
    report(OtherSendBack{3});
    report(BatchCleared{2}, EditorKind::acoustica);
    EXPECT_THAT(window.shownTime(), Shows(5.5));
    EXPECT_THAT(engine().lastNote(), Optional(StartsWith("⚠ Send-back · tab 2 came back at double length")));
    EXPECT_TRUE(
        loggedInOrder({"SEND-BACK · tab 2: 672000 frames, changed(captured: 336000, returned: 672000, "
                       "doubleLength: true, leadingSilence: Optional(336000), likelyCutPasteTrap: true) · tab 3: "
                       "10 frames, no capture to compare",
                       "SEND-BACK belongs to the previous send", "SEND-BACK · RX · 3 tab(s) from another"}));

    set(&AppSettings::closeOnSendBack, false);
    sendBack();
    EXPECT_THAT(window.shownTime(), Shows(5.5));
}

TEST_F(SendRoad, ReadsAcousticasFilesInTheFirstWayThatFits) {
    switchOn();
    // The track is mono, and these are stereo files.
    send(EditorKind::acoustica, {{{.tab = 1, .file = "a.tmp", .bytes = 384000 * 8}, {.tab = 2, .bytes = 336000 * 8}}});
    // The sizes come in bytes. 384000 * 8 bytes would be 768000 mono samples of 4 bytes, which
    // match no clip, but they are 384000 frames of two channels, which match clip A with its
    // handles.
    EXPECT_EQ(logged("Acoustica · tab audio read as all stereo · tab 1: 2 ch, 384000 frames · tab 2: 2 ch, 336000"), 1);
    EXPECT_EQ(peers.acousticaTabs, (std::map<std::int64_t, AcousticaTab>{{1, {8, "a.tmp"}}, {2, {7}}}));

    report(BatchCleared{2}, EditorKind::acoustica);
    EXPECT_EQ(engine().statusText(), "Watching");
    EXPECT_EQ(engine().lastNote(), "Acoustica tabs closed: picture closed");
}

TEST_F(SendRoad, LetsGoOfSpectraLayers12WhenItsTabsCantBeToldApart) {
    peers.spectraLayers = 12;
    switchOn();
    send(EditorKind::spectraLayers);
    EXPECT_TRUE(loggedInOrder({"SEND starting · SpectraLayers 12 ·", "SPECTRALAYERS 12 · Bridge: Edit", "FOLLOW"}));

    // A copy of the callback, so it can still be called after the engine is switched off below. A
    // late note must not bring the engine out of Off.
    const auto tell = peers.watchers[EditorKind::spectraLayers]->calls.onNote;
    tell(spectraLayersNote::BridgeSend{});
    EXPECT_TRUE(engine().isFollowing());
    tell(spectraLayersNote::ClipByClip{3});
    EXPECT_EQ(engine().statusText(), "Watching");
    EXPECT_THAT(engine().lastNote(), Optional(StartsWith("SpectraLayers 12 got 3 transfers")));

    engine().setOn(false);
    tell(spectraLayersNote::ClipByClip{3});
    EXPECT_TRUE(engine().isOff());
}

TEST_F(SendRoad, KeepsRefusedFoldersOnlyWhileTheirWatcherRuns) {
    switchOn();
    const Path folder = places.home / "Documents/Connect";
    const auto tell = peers.watchers[EditorKind::rx]->calls.onRefused;
    tell(true, folder);
    EXPECT_THAT(engine().refusedPlaces(), ElementsAre(MovieAccess::Place::documents));
    EXPECT_THAT(engine().sendsRefusedLines(), ElementsAre(HasSubstr("RX")));
    EXPECT_EQ(logged("Documents Folder isn't allowed for Quillmar"), 1);

    tell(false, folder);
    tell(false, folder);
    EXPECT_EQ(logged("SENDS · macOS allows RX's send folder now"), 1);

    tell(true, folder);
    set(&AppSettings::acousticaEnabled, false);
    // Changing which editors are watched drops the refusals gathered so far, and the callback
    // taken before the change no longer counts, although RX is still watched.
    tell(true, folder);
    EXPECT_THAT(engine().refusedPlaces(), IsEmpty());
    EXPECT_FALSE(peers.watchers[EditorKind::acoustica]->running);
    EXPECT_TRUE(peers.watchers[EditorKind::rx]->running);
}

} // namespace
} // namespace qm::testing
