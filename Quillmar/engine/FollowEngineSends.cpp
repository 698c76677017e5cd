/*
 * Takes a send from the first sign of it to the end of its follow. A send has two halves, the
 * editor's transfer and a read of Pro Tools, and they may come in either order: handle() and
 * readDone() each store theirs in the intake and call mapPending(), which goes on only when both
 * are there. A mapped send gets a reader and startFollow(), and from then on tick() reads the
 * editor and drives the picture modes. Whatever ends a follow goes through endFollow(), which
 * empties the shared run, mapped and content state so that the next send starts from nothing.
 */
#include "QMCore/editors/SpectraLayersWords.h"
#include "QMCore/model/FirstRun.h"
#include "QMCore/proxies/ProxyWait.h"
#include "QMCore/support/Variant.h"
#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/engine/sends/LinkTrackNotice.h"
#include "Quillmar/engine/sends/SendWords.h"

#include <fmt/core.h>

namespace qm {
namespace {

// Empty both when the read carries no rate and when its name is not a known one. mathOf() then
// falls back, and mapPending() logs it.
std::optional<FrameRate> namedRate(const ProToolsSendRead& read) {
    return read.tcRate ? FrameRate::fromPTSL(*read.tcRate) : std::nullopt;
}

// The fallback keeps a send without a usable rate mappable: no rate at 48000 Hz gives 23.976 fps
// at 48000 Hz. The sample rate has no fallback and is taken as read.
TimecodeMath mathOf(const ProToolsSendRead& read) {
    return {namedRate(read).value_or(FrameRate::fps23976), read.info.sampleRate};
}

} // namespace

// Events that arrive while the engine is Off are dropped whole, so nothing is left in the intake
// from them.
void FollowEngine::handle(const ConnectEvent& event, EditorKind editor) {
    if (status.isOff())
        return;
    match(
        event, [&](const SendStarted&) { sendStarted(editor); },
        [&](const ConnectSend& send) {
            // sendStarted() does this too; here it covers a transfer whose start was not reported.
            // It has to come before mapPending(), because endFollow() clears the mapped tabs and
            // the run that mapPending() fills.
            makeWayForSend();
            intake.receive(send, editor);
            mapPending();
        },
        [&](const SendBackStarted&) { sendBackStarted(); }, [&](const SendBack& back) { sentBack(back); },
        [&](const BatchCleared& cleared) { batchCleared(cleared, editor); },
        [&](const OtherSendBack& other) {
            context.log(fmt::format("SEND-BACK · {} · {} tab(s) from another send's tab group, not this send's · this "
                                    "send's picture stays",
                                    rawValue(editor), other.tabs));
        });
}

// The old follow ends before the new send is noted, and the read of Pro Tools is begun last. Its
// result comes to readDone(), so the proxy work above it is already asked for by then.
void FollowEngine::sendStarted(EditorKind editor) {
    makeWayForSend();
    proxyFlow_.access.recheckMovieAccess();
    intake.noteSendStarted();
    proxyFlow_.place.retryProxyPlace();
    proxyFlow_.ensureProxy();
    context.log("SEND starting · " + intake.watchers.editorLabel(editor) + " · reading Pro Tools now");
    notices_.hideLinkNotice("a new send");
    intake.beginRead(editor);
}

void FollowEngine::sendBackStarted() {
    intake.noteSendBackStarted();
    if (!status.isFollowing())
        return;
    // With closeOnSendBack the picture goes now, as the send-back starts, and not when the render
    // lands. Without it the follow stays, and the modes are only told.
    const bool closes = settings_.closeOnSendBack;
    if (!closes && settings_.driveVideoSync)
        modes_.videoSync.sendBackStarted();
    if (modes_.proToolsVideo.isDriving()) {
        // Marked before either way out: refreshProToolsVideo() when the picture stays, or
        // followEnded() by way of backToWatching() when it closes.
        modes_.proToolsVideo.markSentBack();
        if (!closes)
            modes_.proToolsVideo.refreshProToolsVideo();
    }
    if (closes) {
        context.log("SEND-BACK starting · picture closed");
        backToWatching();
    }
}

// The second half of a send-back, once the render has landed. The hand-back of Pro Tools' video is
// finished in each case; only the fate of the picture differs.
void FollowEngine::sentBack(const SendBack& back) {
    status.setLastNote(SendWords::sendBackNote(back));
    modes_.proToolsVideo.finishHandBack("sent back; the render landed", false);
    context.log(SendWords::sendBackLine(back));
    // When the picture stays, no state is set, so listeners are told of the new note directly.
    // Otherwise a render can land late: send A goes back, send B starts, then A's render arrives,
    // and closing now would take B's picture away. In the plain case sendBackStarted() has often
    // closed it already, and a second endFollow() does no harm.
    if (!settings_.closeOnSendBack)
        status.changed();
    else if (intake.sendBackIsOfEarlierSend())
        context.log("SEND-BACK belongs to the previous send · this send's picture stays");
    else
        backToWatching();
}

void FollowEngine::batchCleared(const BatchCleared& cleared, EditorKind editor) {
    // The second test also covers having no follow, since an empty followedEditor() differs from
    // each editor.
    if (editor != EditorKind::acoustica || status.followedEditor() != editor)
        return;
    context.log(fmt::format("Acoustica · this send's {} tab(s) were closed (their files removed) · picture closed · "
                            "still On, watching for the next send",
                            cleared.removedFiles));
    status.setLastNote("Acoustica tabs closed: picture closed");
    backToWatching();
}

// Only the clip-by-clip case ends a follow. A Bridge: Send changes just the note, and an unclaimed
// write leaves nothing but a log line, so a picture that is up stays up.
void FollowEngine::noteSpectraLayers(const SpectraLayersNote& note) {
    match(
        note,
        [&](const spectraLayersNote::ClipByClip& several) {
            context.log(fmt::format("SPECTRALAYERS 12 · {} transfers at once through its one file (clip by clip, mono "
                                    "mode, or several tracks without Multi-Input) · not followed: 12's tabs from one "
                                    "send can't be told apart · picture closed",
                                    several.transfers));
            // The state goes first and the note after it, so changed() comes last to show both
            // together.
            backToWatching();
            status.setLastNote(SpectraLayersWords::severalAtOnceNote(several.transfers));
            status.changed();
        },
        [&](const spectraLayersNote::BridgeSend&) {
            context.log("SPECTRALAYERS 12 · a Bridge: Send (-merge: a layer in the open tab) · not followed: the app "
                        "follows Bridge: Edit");
            status.setLastNote(std::string(SpectraLayersWords::bridgeSendNote));
            status.changed();
        },
        [&](const spectraLayersNote::UnclaimedWrite&) {
            context.log(
                "SPECTRALAYERS 12 · /tmp/ProTools_Data.wav rewritten with no send from Pro Tools in its log and "
                "no send open (a send-back from a tab sent before Quillmar was on?) · nothing to follow");
        });
}

// The read runs apart from the switch, so its result can come after the user has turned the engine
// Off; it is then ignored. A failed read goes to the intake and never reaches the mapping.
void FollowEngine::readDone(const ProToolsResult<ProToolsSendRead>& result, EditorKind editor) {
    if (status.isOff())
        return;
    if (!result) {
        intake.readFailed(result.error());
        return;
    }
    const ProToolsSendRead& read = *result;
    session_.noteSession(true, "a send was read");
    intake.keepRead(read);
    context.log(SendWords::readLine(read, mathOf(read), proTools->moviesNote()));
    // Has to run before mapPending(). If the transfer is already in, mapping happens right below,
    // and mapFailed() needs to know whether the link notice was shown.
    expectTabs(read, editor);
    sessionWatch.sendRead(read, mathOf(read));
    mapPending();
}

// Tells the watchers how many tabs to wait for. With no clip to count by, and the link option to
// blame, they only count the tabs, and the user hears at once that the send can't be placed. With
// no clip and another cause, nothing is said until the mapping fails.
void FollowEngine::expectTabs(const ProToolsSendRead& read, EditorKind editor) {
    const ExpectedTabs expected = read.expected();
    if (expected.perClip > 0) {
        intake.watchers.expectTabs(editor, expected);
    } else if (LinkTrackNotice::appliesAtRead(read.linkTrackAndEditSelection, expected.perClip)) {
        intake.watchers.expectTabs(editor, ExpectedTabs::countOnly);
        // mapFailed() takes this mark back, so the notice is shown once for a send: here if the
        // read already tells, there if it doesn't.
        intake.markLinkSaid();
        reportLinkOff();
        context.log("LINK · no clip under the selection on the highlighted tracks, and the option is off: this send "
                    "can't be placed · said now, as the send starts");
        notices_.showLinkNotice();
    }
}

// Called after each half of a send. The first call finds the intake incomplete and returns; the
// second takes the pair out and maps it.
void FollowEngine::mapPending() {
    const auto complete = intake.takeComplete();
    if (!complete)
        return;
    const auto& [send, editor, read] = *complete;
    if (!namedRate(read))
        context.log("PRO TOOLS · timecode rate " + read.tcRate.value_or("missing") + " not known; counting 23.976");
    // Set before the rest because the start sample, the log words and the reader's sample rate
    // below all come from it.
    mapped.tc = mathOf(read);
    session_.noteRate(namedRate(read));

    const auto [map, acousticaTabs, acousticaLine] = mapped.attempt(send, editor, read);
    // Logged before the result is looked at, so the line is there for a failed mapping too.
    if (acousticaLine)
        context.log(*acousticaLine);
    if (!map) {
        mapFailed(map.error(), read);
        return;
    }
    const std::int64_t startSample = read.startSample(mapped.tc);
    mapped.take(*map, send, startSample);
    status.setLastNote(SendWords::mapNote(*map, mapped.tc));
    context.log(SendWords::mapLine(*map, mapped.tc, startSample));
    // Comes after take(), since the check looks at the mapped send to see whether a clip lies
    // inside the movie.
    range.checkMovieRange();
    // The reader must be attached before startFollow(): a tick that finds no reader stops the
    // polling. Where no start was noted, the follow counts from now.
    run.attach(peers.makeReader(editor, {.send = send,
                                         .sampleRate = mapped.tc.sampleRate,
                                         .rxVersion = intake.watchers.rxVersion(),
                                         .acousticaTabs = acousticaTabs}),
               intake.sendStartedAt().value_or(context.clock.now()));
    startFollow(editor);
}

// No follow starts from here; the state becomes a Problem. The link option gets its own words and
// notice because the user can turn it on; other mismatches show their reason in the note.
void FollowEngine::mapFailed(const TabMapMismatch& mismatch, const ProToolsSendRead& read) {
    context.log(SendWords::mismatchLine(mismatch, read));
    if (LinkTrackNotice::applies(read.linkTrackAndEditSelection, false)) {
        reportLinkOff();
        if (!intake.takeLinkSaid())
            notices_.showLinkNotice();
        return;
    }
    status.setLastNote("Send not mapped: " + mismatch.why);
    status.setState(engineState::Problem{"Send seen, tabs not mapped (see below)"});
}

void FollowEngine::reportLinkOff() {
    status.setLastNote(std::string(LinkTrackNotice::menuNote));
    status.setState(engineState::Problem{std::string(LinkTrackNotice::status)});
}

void FollowEngine::startFollow(EditorKind editor) {
    run.prepare(editor);
    // Set before the modes and the polling start, because tick() stops the polling when the state
    // is not Following.
    status.setState(engineState::Following{editor});
    if (!context.defaults.flag(GettingStarted::sentKey))
        context.defaults.set(GettingStarted::sentKey, true);
    front.start(editor);
    run.startReads(editor, intake.watchers.editorLabel(editor), movie.seconds());
    context.log(fmt::format("FOLLOW · {} · {} · video {}{}", rawValue(editor), proxyFlow_.proxyLine(),
                            rawValue(settings_.placement),
                            status.bypassed() ? " · Bypass on: picture hidden until it's off" : ""));
    if (const auto elsewhere = proxyFlow_.proxyElsewhereNote())
        context.log("PROXY · " + *elsewhere);
    proxyNotices.followStarted();
    modes_.videoSync.followStarted();
    run.startPolling(editor);
    modes_.videoSync.refreshVideoSync();
    modes_.proToolsVideo.followStarted();
    decideStandIn();
    modes_.proToolsVideo.refreshProToolsVideo();
    proxyNotices.refreshWaitBanner();
    proxyFlow_.showPictureIfFollowing();
}

void FollowEngine::decideStandIn() {
    const bool proxyMissing = std::holds_alternative<ProxyManager::NotMade>(proxyFlow_.shelf.status());
    const auto block = modes_.proToolsVideo.proToolsVideoBlock();
    const bool standsIn = ProxyWait::standsIn({.proxyMissing = proxyMissing,
                                               .proToolsVideoSetting = settings_.proToolsVideo,
                                               .proToolsVideoBlocked = block.has_value(),
                                               .videoSyncDriven = modes_.videoSync.isDriving()});
    modes_.proToolsVideo.setStandIn(standsIn);
    if (proxyMissing)
        context.log(fmt::format("PROXY · not ready at this send ({}) · {}{}", proxyFlow_.proxyLine(),
                                standsIn ? "Pro Tools' video stands in until a send after it's ready"
                                         : "the picture shows once it's ready",
                                block ? " (Pro Tools' video can't stand in: " + *block + ")" : ""));
}

void FollowEngine::tick() {
    // The poll ends itself here when the follow is gone, so a late tick does no work.
    if (!run.reader() || !status.isFollowing()) {
        run.stopPolling();
        return;
    }
    const double now = context.clock.uptime();
    picture.checkWindowsIfDue(now);
    FollowRun::Step step = run.read(now);
    run.steer(step);

    // Taken after steer(), which may still change the step. Both modes are driven from this one
    // reading, so they act on the same position, and each gets its look at the time before its
    // drive.
    const DriveReading reading = run.driveReading(step);
    modes_.videoSync.lookIfDue(now);
    run.traceEvent(step, modes_.videoSync.drive(reading));
    modes_.proToolsVideo.lookIfDue(now);
    proxyNotices.refreshIfDue(now);
    run.traceEvent(step, modes_.proToolsVideo.drive(reading));

    run.finish(step);
}

/// Also runs with no follow, and leaves the state to its caller.
void FollowEngine::endFollow() {
    // The modes let go first, while the run and the mapped tabs still exist. The run is reported
    // before its reset, and the content is released before its own.
    modes_.videoSync.stopVideoSync("the send ended");
    modes_.proToolsVideo.followEnded();
    proxyNotices.followEnded();
    run.report();
    run.stopPolling();
    picture.close();
    content.release(proxies_.homeFolder());
    // Hiding lasts for one send only; the next picture shows again.
    status.setHidden(false);
    proxyFlow_.ensureProxySoon();
    front.reset();
    range.forget();
    content.reset();
    mapped.forgetTabs();
    run.reset();
}

/// The new send may never arrive, so the state can't stay at following.
void FollowEngine::makeWayForSend() {
    endFollow();
    // Only Following is replaced. A Problem from an earlier send stays until a later step sets
    // another state.
    if (status.isFollowing())
        status.setState(engineState::Watching{});
}

void FollowEngine::backToWatching() {
    endFollow();
    status.setState(engineState::Watching{});
}

void FollowEngine::clearSend() {
    const auto editor = status.followedEditor();
    if (!editor)
        return;
    context.log(fmt::format("CLEARED by you · {} send's picture closed · still On, watching for the next send",
                            rawValue(*editor)));
    status.setLastNote("Picture cleared: the next send starts fresh");
    // Stopped here with its own reason, before endFollow() ends the mode as it would for any send.
    modes_.proToolsVideo.stopProToolsVideo(ProToolsVideo::End::cleared);
    backToWatching();
}

// The two parts are separate: Pro Tools quitting closes the reader and the session, even when Off,
// but doesn't by itself end a follow.
void FollowEngine::applicationQuit(const host::RunningApplication& application) {
    if (application.bundleID == VideoWindowController::proToolsBundleID) {
        intake.closeReader();
        modes_.proToolsVideo.proToolsQuit();
        if (!status.isOff())
            context.log("PRO TOOLS quit · reader closed (a fresh one starts at the next send)");
        session_.noteSession(false, "Pro Tools quit");
    }
    const auto editor = status.followedEditor();
    // Matched by process, so quitting another copy of the same editor leaves the picture alone.
    if (!editor || !run.follows(application.pid))
        return;
    const std::string name(rawValue(*editor));
    context.log((editor == EditorKind::rx ? intake.watchers.editorLabel(*editor) : name) +
                " quit · picture closed · still On, watching for the next send");
    status.setLastNote(name + " quit: picture closed");
    backToWatching();
}

} // namespace qm
