/*
 * Checks that the engine steers Non-Lethal Video Sync over two MIDI ports in place of showing its
 * own picture. The fixture offers the ports and turns the setting on before the engine is switched
 * on; a test then sends, plays or parks the editor and takes the messages that went out. Where
 * driving stops or is refused during a send, the app's own window is expected back, except under
 * Bypass.
 */
#include "QMCore/video/MIDITimecode.h"
#include "tests/Quillmar/engine/EngineTest.h"

namespace qm::testing {
namespace {

class VideoSyncDriving : public EngineTest {
protected:
    VideoSyncDriving() {
        offerPorts();
        set(&AppSettings::driveVideoSync, true);
    }

    void offerPorts() { midi.inputs = {"Video Sync MTC In (virtual)", "Video Sync MMC In (virtual)"}; }
    std::string line() { return engine().modes().videoSync.videoSyncLine().value_or("none"); }

    // Frame 90262 at 25 frames a second is 3610 s and 12 frames, or 01:00:10:12. That is the
    // editor's place when RX stands 2.5 s into the tab that starts at 01:00:08:00.
    const FakeMidi::Message locateToEditor{1, *MIDITimecode::locate(90'262, FrameRate::fps25)};
};

TEST_F(VideoSyncDriving, ShowsThePictureInPlaceOfOursOnTheSessionsTimeline) {
    EXPECT_EQ(line(), "Non-Lethal Video Sync: driven during a send");
    EXPECT_EQ(midi.liveClients, 0);
    switchOn();
    EXPECT_EQ(line(), "Non-Lethal Video Sync is open: it follows your audio editor at the next send");
    send();
    EXPECT_THAT(midi.take(), ElementsAre(locateToEditor));
    EXPECT_FALSE(window.isVisible());
    EXPECT_THAT(engine().statusText(), StartsWith("Driving Video Sync · "));
    EXPECT_THAT(activities.held, ElementsAre("Video Sync follows the editor"));

    sendBack();
    EXPECT_THAT(activities.held, IsEmpty());
    EXPECT_TRUE(loggedInOrder(
        {"VIDEO SYNC · open: its two MIDI ports are there",
         "VIDEO SYNC · driving · RX · locates while stopped, timecode while playing (25-frame) · this app's picture",
         "VIDEO SYNC · no longer driven (the send ended) · locates 1 · plays 0 · quarter frames 0 · hard resyncs 0 · "
         "rate nudges 0 · timecode against the editor while playing ≤ – ms median, ≤ – ms 95%"}));
    engine().setOn(false);
    EXPECT_EQ(midi.liveClients, 0);
}

TEST_F(VideoSyncDriving, StopsForEachReasonAndResumesWhenItHasPassed) {
    struct Interruption {
        std::string reason;
        std::function<void()> begin;
        std::function<void()> end;
    };
    const std::vector<Interruption> interruptions = {
        {"Bypass is on", [&] { engine().setBypass(true); }, [&] { engine().setBypass(false); }},
        {"Video Sync closed", [&] { midi.inputs.pop_back(); }, [&] { offerPorts(); }},
        {"the setting is off", [&] { set(&AppSettings::driveVideoSync, false); },
         [&] { set(&AppSettings::driveVideoSync, true); }},
        {"sent back: Pro Tools has it again", [&] { report(SendBackStarted{}); }, [&] { send(); }}};
    set(&AppSettings::closeOnSendBack, false);
    startFollowing();
    for (const Interruption& interruption : interruptions) {
        SCOPED_TRACE(interruption.reason);
        play();
        advance(1);
        interruption.begin();
        advance(1.2);
        EXPECT_EQ(logged("no longer driven (" + interruption.reason + ")"), 1);
        EXPECT_EQ(window.isVisible(), !engine().bypassed());
        // Empties the messages gathered so far, so the check after parking sees only what is sent
        // while nothing may be driven. Parking at 2.5 s also sets the place for the single locate
        // expected once the reason has passed.
        midi.take();
        park(1, 2.5);
        EXPECT_THAT(midi.take(), IsEmpty());

        interruption.end();
        advance(1.2);
        EXPECT_THAT(midi.take(), ElementsAre(locateToEditor));
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(VideoSyncDriving, TellsAClosedVideoSyncFromOneWithoutPorts) {
    midi.inputs.clear();
    switchOn();
    EXPECT_EQ(line(), "Non-Lethal Video Sync isn't open: the picture shows here");
    workspace.launch({.bundleID = "com.non-lethal-applications.VideoSync6"});
    advance(30);
    EXPECT_THAT(line(), StartsWith("Non-Lethal Video Sync is open but can't be driven"));
    // The text has a bracket followed by a quote after "(virtual", which would end a plain raw
    // string; the x delimiter keeps it whole.
    EXPECT_EQ(logged(R"x(open, but its "Video Sync MTC In (virtual)" and "Video Sync MMC In (virtual)" ports)x"), 1);
    send();
    EXPECT_THAT(window.shownTime(), Shows(5.5));
}

TEST_F(VideoSyncDriving, RefusesARateOncePerSend) {
    proTools.session.tcRate = "STCR_Fps50";
    switchOn();
    for (int sends = 1; sends <= 2; ++sends) {
        send();
        // Five more seconds of following must add no second line, while a new send adds its own,
        // so the count equals the number of sends. MIDI timecode can name only 24, 25, 29.97 drop
        // and 30 frames a second.
        advance(5);
        EXPECT_EQ(logged("not driven · 50 frames a second can't go out as MIDI timecode yet"), sends);
        EXPECT_EQ(line(), "Non-Lethal Video Sync: 50 frames a second isn't driven yet · the picture shows here");
        EXPECT_TRUE(window.isVisible());
        sendBack();
        advance(11);
    }
    EXPECT_THAT(midi.take(), IsEmpty());
}

} // namespace
} // namespace qm::testing
