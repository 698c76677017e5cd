/*
 * Puts the follow engine through switching on and off, ending in mid-work, changing settings and
 * reporting what it knows, with fakes standing in for the Mac, the editors and Pro Tools. Tests
 * move time with advance, so delayed work needs its seconds before its result can be checked. The
 * log is the main witness: a test clears it, acts, then compares the lines that follow. The engine
 * can be ended with kill while the stored settings and the fakes stay as they are for whatever
 * runs next.
 */
#include "tests/Quillmar/engine/EngineTest.h"

namespace qm::testing {
namespace {

using Lifecycle = EngineTest;

// Bypass is set in the middle of a follow so that Off has something to clear besides the follow
// itself.
TEST_F(Lifecycle, OffStopsEverythingAndOnStartsAfresh) {
    switchOn();
    EXPECT_EQ(
        logged("RX true · SpectraLayers true · Acoustica true · RX Composite View off · video front · label on · "
               "handles border on · border medium · drive Video Sync off · Pro Tools' video off · Pro Tools' video "
               "window on a 60 Hz screen · menu bar cue off · another app in front: Pro Tools' video comes back · "
               "Accessibility allowed · Pro Tools reader ready (native)"),
        1);
    send();
    engine().setBypass(true);
    engine().setOn(false);
    // Five seconds let delayed work run out. After that the last line has to be OFF and the
    // scheduler empty, so a timer that re-arms itself after Off would fail here.
    advance(5);
    EXPECT_EQ(logLines().back(), "OFF");
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    EXPECT_FALSE(engine().bypassed());
    EXPECT_FALSE(peers.watchers[EditorKind::rx]->running);

    // While Off, a send, a second Off and a Bypass must all pass without a log line.
    forgetLog();
    send();
    engine().setOn(false);
    engine().setBypass(true);
    EXPECT_THAT(logLines(), IsEmpty());

    // The Bypass asked for while Off must not carry over. The playhead stands 10.5 s after
    // 01:00:00:00 and the movie starts at 01:00:05:00, so the picture shows 5.5 s.
    switchOn();
    send();
    EXPECT_THAT(window.shownTime(), Shows(5.5));
}

// The same preference gives two results: the fixture's engine stays with the native reader, and
// the one constructed with a checkout path takes the bridge.
TEST_F(Lifecycle, UsesTheBridgeOnlyWithACheckout) {
    defaults.set("ProToolsReader", std::string("bridge"));
    EXPECT_THAT(engine().stateLine(), HasSubstr("reader ready (native)"));
    const FollowEngine inCheckout(
        {services(), peers, window, {placeBanner, waitBanner, linkBanner, updatesBanner}, scratch.path()});
    EXPECT_THAT(inCheckout.stateLine(), HasSubstr("reader ready (Python bridge)"));
}

// Work is held so that it is still under way when the engine ends, and a watcher reports a send
// just before that. Releasing it then runs callbacks whose engine is gone; they must neither crash
// nor log.
TEST_F(Lifecycle, WorkThatReturnsAfterTheEngineHasGoneDoesNothing) {
    set(&AppSettings::placement, VideoPlacement::behind);
    switchOn();
    report(twoClips());
    scheduler.hold("Quillmar.work", true);
    advance(0.5);
    peers.watchers[EditorKind::rx]->report(SendStarted{});
    kill();
    forgetLog();
    scheduler.hold("Quillmar.work", false);
    send();
    advance(60);
    EXPECT_THAT(logLines(), IsEmpty());
}

// The edits build on one another, so their order matters. The last case logs that Pro Tools' video
// is turned off because the case before it turned that on, and that earlier case asks for both
// picture modes at once, which switches Drive Video Sync off.
TEST_F(Lifecycle, EachChangedSettingIsSavedAppliedAndLogged) {
    const std::pair<void (*)(AppSettings&), std::vector<std::string>> cases[] = {
        {[](AppSettings&) {}, {}},
        {[](AppSettings& s) { s.proxyHeight = 1080; }, {}},
        {[](AppSettings& s) { s.showLabel = false; }, {"SETTINGS · label on the picture hidden"}},
        {[](AppSettings& s) { s.borderSize = BorderSize::thick; }, {"SETTINGS · border thick (10 pt)"}},
        {[](AppSettings& s) { s.handlesBorder = false; }, {"SETTINGS · handles border off (plain gray)"}},
        {[](AppSettings& s) { s.proxyFolder = "/Volumes/Work"; }, {"SETTINGS · proxies kept on this Mac"}},
        {[](AppSettings& s) { s.compositeView = CompositeViewFollow::longest; },
         {"SETTINGS · RX Composite View: follows the longest clip", "COMPOSITE VIEW · followed as tab 1: "}},
        {[](AppSettings& s) { s.proToolsVideo = s.driveVideoSync = true; },
         {"SETTINGS · Drive Non-Lethal Video Sync turned off: one picture mode at a time",
          "no proxy is made) · not here: needs Pro Tools 2025.06"}},
        {[](AppSettings& s) { s.driveVideoSync = true; },
         {"SETTINGS · Pro Tools' video turned off", "SETTINGS · drive Non-Lethal Video Sync on",
          "SETTINGS · Pro Tools' video off"}},
    };
    startFollowing();
    for (const auto& [edit, lines] : cases) {
        forgetLog();
        changes = 0;
        engine().update(edit);
        // Matches line by line: the count and order must be exact, while each expected text need
        // only be part of its line. An extra log line therefore fails the case.
        EXPECT_THAT(logLines(), ::testing::ElementsAreArray(mapped(lines, [](auto line) { return HasSubstr(line); })));
        EXPECT_EQ(AppSettings::load(defaults), engine().settings());
        // Holds for the empty edit too, so an update that alters nothing still notifies.
        EXPECT_GE(changes, 1);
    }
    advance(0.5);
    // The 1080 set in the second case was not kept, and no log line told of it.
    EXPECT_EQ(engine().settings().proxyHeight, 720);
    EXPECT_FALSE(window.labelShown());
    EXPECT_EQ(window.border(), 10);
    EXPECT_EQ(window.borderColor, PictureWindow::plainBorder);
}

TEST_F(Lifecycle, AsksForAccessibilityOnceAndNoticesWhenItComes) {
    accessibility.trusted = false;
    editor.snapshot.reset();
    // The fake clock starts at 12:00:00, so 177.6 s earlier is 11:57:02. Permission is noticed 2 s
    // after the start, 179.6 s after the launch, which is logged rounded as 3 min 0 s.
    editor.application.launchDate = scheduler.now() - 177.6;
    // The editor is quit and launched again so that the workspace reports the new launch date.
    workspace.quit(workspace.application(editor.application.pid).value());
    workspace.activate(workspace.launch(editor.application));
    switchOn();
    engine().setOn(false);
    switchOn();
    EXPECT_EQ(accessibility.trustRequests, 1);
    send();
    EXPECT_EQ(engine().statusText(), "Following RX · can't read it: allow Accessibility below");

    accessibility.trusted = true;
    advance(2);
    EXPECT_TRUE(engine().accessibilityAllowed());
    EXPECT_TRUE(loggedInOrder({"Accessibility not allowed yet", "RX not readable (Accessibility allowed: false)",
                               "ACCESSIBILITY allowed",
                               "launched 11:57:02 · Accessibility allowed at 12:00:02 (3 min 0 s after it launched) · "
                               "Quillmar first read it at 12:00:00, before the permission"}));
}

TEST_F(Lifecycle, LogsWhatWouldExplainAMissedSend) {
    switchOn();
    // Three visits to the editor, 40 s each, give two lines, so repeats are thinned out.
    for (int visit = 0; visit < 3; ++visit) {
        switchToAnotherApp();
        workspace.activate(editor.application);
        advance(40);
    }
    EXPECT_EQ(logged("EDITOR in front · iZotope RX 11 (com.izotope.RX11) · no send is followed"), 2);

    // Together with the three visits this makes 3 × 40 + 1680 = 1800 s, the half hour after which
    // the health line is due.
    advance(1680);
    EXPECT_EQ(logged("HEALTH · On 0.5 h · last 30 min: "), 1);
    engine().noteLogPacked();
    EXPECT_TRUE(loggedInOrder({"proxies 1, 0.0 GB", "LOG · packed to send · On · build dev",
                               "sends seen since launch: 0 · editors open: iZotope RX 11 (com.izotope.RX11)",
                               "RX editors installed: "}));
}

// Commands found at switch-on are summed up as history. Later ones are counted afresh, so RX 11
// Connect is reported as run once and not three times, and Clear All, which is no transfer, adds
// no line.
TEST_F(Lifecycle, LogsTheTransfersToEditorsThatProToolsOwnLogCounts) {
    logInProTools("Performing TCommand: RX 11 Connect");
    logInProTools("Performing TCommand: RX 11 Connect");
    switchOn();
    EXPECT_EQ(logged("PRO TOOLS · its own log, before Quillmar started looking: RX 11 Connect ran 2 times (sends and "
                     "send-backs)"),
              1);

    send();
    forgetLog();
    logInProTools("Performing TCommand: RX 11 Connect");
    logInProTools("Performing TCommand: SpectraLayers Bridge");
    advance(10);
    logInProTools("Performing TCommand: Clear All");
    advance(10);
    EXPECT_THAT(logLines(),
                ElementsAre("PRO TOOLS · its own log: RX 11 Connect ran once, SpectraLayers Bridge ran once "
                            "(a send or a send-back) · last send seen by Quillmar: 10 s ago"));
}

} // namespace
} // namespace qm::testing
