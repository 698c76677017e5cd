/*
 * Starts and stops driving Pro Tools' own video to match the settings and the send, and words its
 * state for the menu and the log. refreshProToolsVideo() weighs the present state; start() then
 * builds the drive, its sender and the hand-back's route, and stopProToolsVideo() takes them down
 * in a fixed order. In between, drive() turns a reading into actions through the VideoSyncDrive
 * and passes them to the sender. The strategy comes from a briefly cached plan, which start()
 * makes afresh. Whether a drive exists is the one test for driving.
 */
#include "Quillmar/engine/modes/ProToolsVideoMode.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/video/DriveWords.h"

#include <fmt/core.h>

namespace qm {

using ProToolsVideo::End;
using ProToolsVideo::Strategy;

namespace {

// Gives an inclusive range, so the clip's end, which is the first moment after it, loses one
// frame. When start and end fall on frames 50 and 100, the result is 50 to 99. A clip with both on
// frame 50 still gives 50 to 50, never a range that runs backwards.
FrameRange framesOf(const VideoTrackPlacement::Span& clip, FrameRate rate) {
    const std::int64_t first = frameAtSeconds(clip.start, rate);
    return {first, std::max(first, saturatingSubtract(frameAtSeconds(clip.end, rate), 1))};
}

std::string withReason(const ProToolsVideo::Playback& playback) {
    return fmt::format("{} ({})", words(playback.strategy), playback.why);
}

} // namespace

// The cast leaves `proTools` null for a reader without video control, which proToolsVideoBlock()
// then reports. The `picture` parameter has been moved from by the time `window` is built, hence
// `this->picture`; that member must stay declared before `window`.
ProToolsVideoMode::ProToolsVideoMode(const EngineContext& context, const Sources& sources, OwnPicture picture)
    : context(context), mapped(sources.mapped), session(sources.session),
      proTools(std::dynamic_pointer_cast<ProToolsVideoReader>(sources.proTools)), picture(std::move(picture)),
      window(context, sources.video, this->picture.holdsProToolsWindow), handBack(context, mapped, proTools) {}

std::optional<std::string> ProToolsVideoMode::proToolsVideoBlock() const {
    if (!proTools)
        return "needs the built-in Pro Tools reader";
    // A version that hasn't been read yet doesn't block; only a known one below the minimum does.
    if (const auto version = proTools->lastVersion(); version && *version < ProToolsVideo::minimumVersion)
        return fmt::format("needs Pro Tools 2025.06 or later (this one is {})", version->release());
    return std::nullopt;
}

bool ProToolsVideoMode::isChosen() const {
    return !ProToolsVideo::makesProxy(context.settings.proToolsVideo, proToolsVideoBlock().has_value());
}

// The first case that applies wins: a block hides the empty track, and an empty track is reported
// even during a drive. A placement that hasn't been traced counts as unknown, not as empty.
std::optional<std::string> ProToolsVideoMode::proToolsVideoLine() const {
    if (!context.settings.proToolsVideo)
        return std::nullopt;
    if (const auto block = proToolsVideoBlock())
        return fmt::format("Pro Tools' video {} · the picture shows here", *block);
    if (const auto& track = session.tracePlacement(); track && track->regions.empty())
        return "Pro Tools' video: its video track has no clip, so its window has nothing to show";
    if (ptVideoDrive)
        return "Pro Tools' video window follows your audio editor · " + tierLine(ptVideoDrive->rate());
    const auto rate = knownRate();
    return fmt::format("Pro Tools' video: {}{}",
                       context.status.bypassed() ? "not while Bypass is on" : "at the next send",
                       rate ? " · " + tierLine(*rate) : "");
}

std::optional<std::string> ProToolsVideoMode::ptVideoMethodNote() const {
    const auto rate = knownRate();
    if (context.settings.ptVideoMethod != PTVideoMethod::three || !rate)
        return std::nullopt;
    const Plan& plan = ptVideoPlan(*rate);
    return plan.strategy == Strategy::twice ? std::nullopt : std::optional(plan.why);
}

std::string ProToolsVideoMode::tierLine(FrameRate rate) const {
    // The sender keeps the strategy it was built with, while the cached plan can be remade during
    // a drive. So the sender's own values win, and `rate` is then ignored.
    if (ptVideoSender)
        return ProToolsVideo::tierLine(ptVideoSender->rate, ptVideoSender->strategy);
    return ProToolsVideo::tierLine(rate, ptVideoPlan(rate).strategy);
}

std::string ProToolsVideoMode::replan() {
    return withReason(freshPlan());
}

// During a send its timecode rate counts; otherwise the session's, which may be absent.
std::optional<FrameRate> ProToolsVideoMode::knownRate() const {
    return context.status.isFollowing() ? mapped.tc.rate : session.ptslRate();
}

/// Every redraw of the menu asks, so a plan is kept for a while.
const ProToolsVideoMode::Plan& ProToolsVideoMode::ptVideoPlan(FrameRate rate) const {
    constexpr double keptFor = 10;
    const double now = context.clock.uptime();
    // Only the rate and the age are compared, so a changed method shows once the plan expires or
    // replan() is called. A plan made at uptime 100 still serves at 109.9 and is remade at 110.
    if (ptVideoPlanCache && ptVideoPlanCache->rate == rate && now - ptVideoPlanCache->at < keptFor)
        return *ptVideoPlanCache;
    const auto engine = AvidVideoEngine::runningVersion(context.workspace, context.files);
    const auto log = AvidVideoEngine::newestLog(AvidVideoEngine::logFolder(context.places.home), context.files);
    const auto playback =
        ProToolsVideo::playback({.rate = rate,
                                 .engine = engine,
                                 .logFound = log.has_value(),
                                 .method = context.settings.ptVideoMethod,
                                 .hidden = context.defaults.string(ProToolsVideo::strategyDefaultsKey)});
    return ptVideoPlanCache.emplace(Plan{playback, engine, log, rate, now});
}

const ProToolsVideoMode::Plan& ProToolsVideoMode::freshPlan() {
    ptVideoPlanCache.reset();
    return ptVideoPlan(mapped.tc.rate);
}

void ProToolsVideoMode::refreshProToolsVideo() {
    const bool wasDriving = isDriving();
    // Taken before anything changes, so that the end of this method announces a change only when
    // the driving or the line really differs.
    const auto lineBefore = proToolsVideoLine();
    const EngineStatus& status = context.status;
    const bool wanted = ProToolsVideo::drives({.setting = context.settings.proToolsVideo || ptStandIn_,
                                               .blocked = proToolsVideoBlock().has_value(),
                                               .on = !status.isOff(),
                                               .following = status.isFollowing(),
                                               .bypassed = status.bypassed(),
                                               .sentBack = ptVideoSentBack});
    if (wanted && !wasDriving) {
        // start() may decline the rate; isDriving() then stays false and the next refresh tries
        // again.
        start();
    } else if (!wanted && wasDriving) {
        stopProToolsVideo(unwantedEnd());
        // The send goes on without Pro Tools' video, as under Bypass, so this app's picture has to
        // take over. When the send itself has ended, none is needed.
        if (status.isFollowing()) {
            picture.supplyProxy();
            picture.updatePicture();
            picture.checkWindowsSoon();
        }
    } else if (!isChosen() && !ptStandIn_) {
        window.closeAfterBypass();
    }
    // Cleared only after the stop above, since unwantedEnd() reads it to tell a send-back from a
    // plain end.
    if (!status.isFollowing())
        ptVideoSentBack = false;
    if (isDriving() != wasDriving || proToolsVideoLine() != lineBefore)
        status.changed();
}

// Several causes can hold at once, and the order ranks them: the setting turned off outranks
// Bypass, which outranks a send-back.
End ProToolsVideoMode::unwantedEnd() const {
    if (!isChosen() && !ptStandIn_)
        return End::settingOff;
    if (context.status.bypassed())
        return End::bypass;
    return ptVideoSentBack ? End::sentBack : End::sendEnded;
}

// Needs a followed editor, since followedEditor() is dereferenced directly.
void ProToolsVideoMode::start() {
    const FrameRate rate = mapped.tc.rate;
    const EditorKind editor = *context.status.followedEditor();
    ptVideoDrive =
        VideoSyncDrive::fromRate(rate, {.confirmJumpsWhilePlaying = editor == EditorKind::rx, .anyRate = true});
    // Nothing else has been touched yet, so leaving here needs no undoing.
    if (!ptVideoDrive)
        return;
    // A copy, because the returned reference points into the cache, which a later call may
    // replace.
    const Plan plan = freshPlan();
    ptVideoSender = std::make_shared<ProToolsVideoSender>(rate, plan.strategy, senderCallbacks(plan.strategy),
                                                          context.scheduler, context.clock);
    // Stands for the previous reading's value when drive() handles its first one.
    ptVideoEditorFront = true;
    window.driveStarted();
    ptVideoActivity = context.activities.beginLatencyCritical("Pro Tools' video follows the editor");
    context.log(drivingLine(editor, plan));
    picture.setAside();
    picture.checkWindowsSoon();
}

// Call it once per drive: beginDrive() also stops earlier hand-backs from sending. Notes are
// posted to the main queue, so logging and the status change happen there, whichever thread the
// sender reports from.
ProToolsVideoSender::Callbacks ProToolsVideoMode::senderCallbacks(Strategy strategy) {
    const auto logNote = lifetime.guard([this](const std::string& note) {
        context.log("PRO TOOLS VIDEO · " + note);
        context.status.changed();
    });
    ProToolsVideoSender::Callbacks callbacks{.send = handBack.beginDrive(),
                                             .event = [&main = context.mainQueue(), logNote](const std::string& note) {
                                                 main.post([logNote = logNote, note]() mutable { logNote(note); });
                                             }};
    if (strategy == Strategy::twice) {
        // Looks for the newest log when called, not now, so a log begun after the plan was made is
        // found too.
        callbacks.openLog = [folder = AvidVideoEngine::logFolder(context.places.home), &files = context.files] {
            const auto log = AvidVideoEngine::newestLog(folder, files);
            return log ? AvidVideoEngineLog::open(*log, files) : std::nullopt;
        };
    }
    return callbacks;
}

std::string ProToolsVideoMode::drivingLine(EditorKind editor, const Plan& plan) const {
    return fmt::format("PRO TOOLS VIDEO · driving · {} · {} · playback {} · video engine {} · engine log {} · session "
                       "starts at {}{} · {}",
                       rawValue(editor), ProToolsVideo::tierLine(plan.rate, plan.strategy), withReason(plan),
                       plan.engine.value_or("not running"),
                       plan.strategy == Strategy::twice && plan.log ? plan.log->name() + ", read only" : "not read",
                       session.sessionStartText().value_or("not read"),
                       mapped.sessionStartSeconds == 0 ? "" : " (not 00:00:00:00: untested)",
                       context.settings.proToolsVideo
                           ? "this app's picture set aside, no proxy"
                           : "standing in while the proxy is made · this app's picture from a send after it's ready");
}

void ProToolsVideoMode::stopProToolsVideo(End end) {
    if (!ptVideoDrive) {
        window.closeAfterBypass();
        return;
    }
    // Order matters: the reset's actions must reach the sender before its shutdown, and the stats
    // are taken after it. The log lines still read the drive, so it is cleared after them. The
    // hand-back comes last and takes over the sender, along with any work to close the window.
    auto sender = std::exchange(ptVideoSender, nullptr);
    sender->apply(ptVideoDrive->reset());
    sender->shutdown();
    const ProToolsVideoStats stats = sender->stats();
    context.log(fmt::format("PRO TOOLS VIDEO · no longer driven ({}) · {}", rawValue(end),
                            DriveWords::proToolsVideo(*ptVideoDrive, sender->strategy, stats)));
    for (const std::string& error : stats.errors)
        context.log("PRO TOOLS VIDEO · error · " + error);
    ptVideoDrive.reset();
    ptVideoActivity.cancel();
    handBack.endDrive(end, {.sender = std::move(sender), .closeWindow = window.driveEnded(end)});
}

void ProToolsVideoMode::followStarted() {
    ptVideoSentBack = false;
    // Puts the tick's next look a full second after the start of the send.
    lastPTVideoLook = context.clock.uptime();
}

void ProToolsVideoMode::followEnded() {
    // Setting and Bypass don't matter here, as the send is over. Standing in is dropped too, so it
    // lasts for one send at most.
    stopProToolsVideo(ptVideoSentBack ? End::sentBack : End::sendEnded);
    ptStandIn_ = false;
}

void ProToolsVideoMode::lookIfDue(double now) {
    // With the last look at 20.0, a tick at 20.9 returns and one at 21.0 looks. When the mode is
    // neither chosen nor standing in, the tick does nothing, so turning the setting off during a
    // drive takes a direct refresh to stop it.
    if (now - lastPTVideoLook < 1 || !(isChosen() || ptStandIn_))
        return;
    lastPTVideoLook = now;
    refreshProToolsVideo();
    keepProToolsVideoOpen();
}

std::optional<std::string> ProToolsVideoMode::drive(const DriveReading& reading) {
    if (!ptVideoDrive)
        return std::nullopt;
    // The exchange hands over the previous front state while storing the new one, so the drive can
    // compare the two.
    const auto actions = reading.steer(*ptVideoDrive, std::exchange(ptVideoEditorFront, reading.editorFront));
    // Set before the actions are applied, so that they meet this reading's clip and not the last
    // one's.
    ptVideoSender->clip(reading.clip ? std::optional(framesOf(*reading.clip, ptVideoSender->rate)) : std::nullopt);
    ptVideoSender->apply(actions);
    return actions.empty() ? std::nullopt : std::optional("pro tools video · " + traceWords(actions));
}

} // namespace qm
