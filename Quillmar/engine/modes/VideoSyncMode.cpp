/*
 * Decides whether Non-Lethal Video Sync should follow the editor over MIDI in place of the app's
 * own picture. A refresh renews the port state, then sets reasonNotToDrive against whether a drive
 * exists, and starts or stops to match. The status line comes from the same state, and a change in
 * either is announced. While a drive exists, readings pass through it and become actions, which
 * the sender applies. Drive, sender and activity are set in start and cleared in stopVideoSync,
 * and the drive alone answers isDriving.
 */
#include "Quillmar/engine/modes/VideoSyncMode.h"

#include "QMCore/video/DriveWords.h"

#include <fmt/core.h>

namespace qm {
namespace {

std::string portNames() {
    return fmt::format(R"("{}" and "{}")", rawValue(VideoSyncPort::timecode), rawValue(VideoSyncPort::machineControl));
}

} // namespace

VideoSyncMode::VideoSyncMode(const EngineContext& context, const MappedSend& mapped, OwnPicture picture)
    : context(context), mapped(mapped), picture(std::move(picture)) {}

bool VideoSyncMode::videoSyncRunning() const {
    const auto isVideoSync = [](const host::RunningApplication& application) {
        // A prefix match, so a bundle ID that goes on after VideoSync, with a digit for instance,
        // counts too.
        return application.bundleID.starts_with("com.non-lethal-applications.VideoSync");
    };
    return context.workspace.firstApplication(isVideoSync).has_value();
}

// The first test that holds gives the line, so the order matters: the two port cases come before
// the driving and refused-rate ones, and the last line is left for a present but idle Video Sync.
std::optional<std::string> VideoSyncMode::videoSyncLine() const {
    if (!context.settings.driveVideoSync)
        return std::nullopt;
    if (context.status.isOff())
        return "Non-Lethal Video Sync: driven during a send";
    // Running without its ports points at its sync setting, while no ports and no such application
    // means it isn't open. The applications are searched only when the ports are missing.
    if (!videoSyncPresent_ && videoSyncRunning())
        return "Non-Lethal Video Sync is open but can't be driven: set its sync to Pro Tools over MIDI (MTC and MMC)";
    if (!videoSyncPresent_)
        return "Non-Lethal Video Sync isn't open: the picture shows here";
    if (isDriving())
        return "Non-Lethal Video Sync follows your audio editor · the picture here is set aside";
    if (videoSyncRateRefused && context.status.isFollowing())
        return fmt::format("Non-Lethal Video Sync: {} frames a second isn't driven yet · the picture shows here",
                           videoSyncRateRefused->nominal);
    if (context.status.bypassed())
        return "Non-Lethal Video Sync: not driven while Bypass is on";
    return "Non-Lethal Video Sync is open: it follows your audio editor at the next send";
}

void VideoSyncMode::refreshVideoSync() {
    // These are taken before lookForPorts, which changes videoSyncPresent_ and with it the line.
    // Taken later, they would hide a change from the comparison at the end.
    const bool wasPresent = videoSyncPresent_;
    const bool wasDriving = isDriving();
    const auto lineBefore = videoSyncLine();
    lookForPorts();

    const auto editor = context.status.followedEditor();
    const auto obstacle = reasonNotToDrive();
    // After a refused rate there is still no drive, so start is tried again at each refresh until
    // the rate can be carried or an obstacle turns up.
    if (!obstacle && !wasDriving) {
        start(*editor);
    } else if (obstacle && wasDriving) {
        stopVideoSync(*obstacle);
        // The app's own picture is brought back only while an editor is still followed; once the
        // send is over there is nothing for it to follow.
        if (editor) {
            picture.updatePicture();
            picture.checkWindowsSoon();
        }
    }
    // With no editor the send is over, so its refused rate and sent-back mark must not reach the
    // next one.
    if (!editor) {
        videoSyncRateRefused.reset();
        videoSyncSentBack = false;
    }

    if (videoSyncPorts)
        logPresence(wasPresent);
    if (isDriving() != wasDriving || videoSyncLine() != lineBefore)
        context.status.changed();
}

// In a refresh this runs before stopVideoSync, whose last actions then go out after this member
// may have been reset. The sender works with the shared pointer that start gave it.
void VideoSyncMode::lookForPorts() {
    if (!context.settings.driveVideoSync || context.status.isOff())
        videoSyncPorts.reset();
    else if (!videoSyncPorts)
        videoSyncPorts = std::make_shared<VideoSyncPorts>(context.midi);
    videoSyncPresent_ = videoSyncPorts && videoSyncPorts->refresh();
}

// Empty means drive. When several obstacles hold, the first one is the reason that stopVideoSync
// logs.
std::optional<std::string_view> VideoSyncMode::reasonNotToDrive() const {
    if (!context.settings.driveVideoSync)
        return "the setting is off";
    if (context.status.bypassed())
        return "Bypass is on";
    if (!videoSyncPresent_)
        return "Video Sync closed";
    if (videoSyncSentBack)
        return "sent back: Pro Tools has it again";
    if (!context.status.isFollowing())
        return "the send ended";
    return std::nullopt;
}

void VideoSyncMode::start(EditorKind editor) {
    const FrameRate rate = mapped.tc.rate;
    videoSyncDrive = VideoSyncDrive::fromRate(rate, {.confirmJumpsWhilePlaying = editor == EditorKind::rx});
    if (!videoSyncDrive) {
        // The exchange keeps the log to one line per refused rate: the first refresh finds the
        // optional empty and logs, the next finds the same rate there and stays quiet.
        if (std::exchange(videoSyncRateRefused, rate) != rate)
            context.log(fmt::format("VIDEO SYNC · not driven · {} frames a second can't go out as MIDI timecode yet · "
                                    "the picture shows here",
                                    rate.nominal));
        return;
    }
    videoSyncRateRefused.reset();
    videoSyncSender.emplace(rate, videoSyncPorts, context.scheduler, context.clock);
    videoSyncActivity = context.activities.beginLatencyCritical("Video Sync follows the editor");
    context.log(
        fmt::format("VIDEO SYNC · driving · {} · locates while stopped, timecode while playing ({}-frame{}{}) · "
                    "this app's picture set aside",
                    rawValue(editor), rate.nominal, rate.dropFrame ? " drop" : "", rate.pulled ? ", pulled" : ""));
    picture.setAside();
    picture.checkWindowsSoon();
}

void VideoSyncMode::stopVideoSync(std::string_view reason) {
    if (!videoSyncDrive)
        return;
    // The drive's closing actions must go out while the sender still exists, and the log line
    // needs both objects, so the resets come last.
    videoSyncSender->apply(videoSyncDrive->reset());
    context.log(fmt::format("VIDEO SYNC · no longer driven ({}) · {}", reason,
                            DriveWords::videoSync(*videoSyncDrive, videoSyncSender->quartersSent())));
    videoSyncSender.reset();
    videoSyncDrive.reset();
    videoSyncActivity.cancel();
}

void VideoSyncMode::logPresence(bool wasPresent) {
    // The mark is never cleared, so this hint is logged at most once in the life of the object.
    if (!videoSyncPresent_ && !videoSyncNoPortsLogged && videoSyncRunning()) {
        videoSyncNoPortsLogged = true;
        context.log(fmt::format("VIDEO SYNC · open, but its {} ports aren't there (its sync isn't MIDI) · not driven",
                                portNames()));
    }
    if (videoSyncPresent_ != wasPresent)
        context.log(videoSyncPresent_ ? "VIDEO SYNC · open: its two MIDI ports are there"
                                      : fmt::format("VIDEO SYNC · not open: no {} ports", portNames()));
}

void VideoSyncMode::followStarted() {
    // Counts as a look, so the tick waits a full second from here before it makes its own.
    lastVideoSyncLook = context.clock.uptime();
    videoSyncSentBack = false;
    videoSyncEditorFront = true;
}

void VideoSyncMode::sendBackStarted() {
    // Set before the refresh, which then finds it as an obstacle and stops the drive. It stays
    // until the next send starts or no editor is followed.
    videoSyncSentBack = true;
    refreshVideoSync();
}

void VideoSyncMode::lookIfDue(double now) {
    // With the last look at 12.0, a tick at 12.9 is skipped and one at 13.0 looks.
    if (!context.settings.driveVideoSync || now - lastVideoSyncLook < 1)
        return;
    lastVideoSyncLook = now;
    refreshVideoSync();
}

std::optional<std::string> VideoSyncMode::drive(const DriveReading& reading) {
    if (!videoSyncDrive)
        return std::nullopt;
    // The exchange hands steer the front state of the reading before and stores this one's for the
    // next call. The first reading of a send is compared with true, set in followStarted.
    const auto actions = reading.steer(*videoSyncDrive, std::exchange(videoSyncEditorFront, reading.editorFront));
    videoSyncSender->apply(actions);
    return actions.empty() ? std::nullopt : std::optional("video sync · " + traceWords(actions));
}

} // namespace qm
