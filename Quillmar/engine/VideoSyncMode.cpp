/*
 * Holds Video Sync's look timer and flags for a follow. followStarted() sets them afresh, and
 * lookIfDue() keeps its looks at least a second apart. sendBackStarted() asks for a look without
 * waiting for the timer.
 */
#include "Quillmar/engine/VideoSyncMode.h"

namespace qm {

VideoSyncMode::VideoSyncMode(const EngineContext& context, const MappedSend& mapped, OwnPicture picture)
    : context(context), mapped(mapped), picture(std::move(picture)) {}

bool VideoSyncMode::isDriving() const {
    return false;
}

std::optional<std::string> VideoSyncMode::videoSyncLine() const {
    return std::nullopt;
}

void VideoSyncMode::refreshVideoSync() {}

void VideoSyncMode::stopVideoSync(std::string_view) {}

void VideoSyncMode::followStarted() {
    lastVideoSyncLook = context.clock.uptime();
    videoSyncSentBack = false;
    videoSyncEditorFront = true;
}

void VideoSyncMode::sendBackStarted() {
    videoSyncSentBack = true;
    refreshVideoSync();
}

void VideoSyncMode::lookIfDue(double now) {
    // While the setting is off the timer stands still, so switching it on doesn't add another
    // second's wait.
    if (!context.settings.driveVideoSync || now - lastVideoSyncLook < 1)
        return;
    lastVideoSyncLook = now;
    refreshVideoSync();
}

std::optional<std::string> VideoSyncMode::drive(const DriveReading&) {
    return std::nullopt;
}

} // namespace qm
