/*
 * Keeps the look timer and the end reason of Pro Tools' video over a follow. followStarted()
 * clears the sent-back flag and starts the timer, lookIfDue() lets a look through at most once a
 * second, and followEnded() turns the flag into the reason that it hands to stopProToolsVideo().
 */
#include "Quillmar/engine/ProToolsVideoMode.h"

namespace qm {

// The cast leaves proTools null when the session's reader is no ProToolsVideoReader, so test it
// before use.
ProToolsVideoMode::ProToolsVideoMode(const EngineContext& context, const Sources& sources, OwnPicture picture)
    : context(context), mapped(sources.mapped), session(sources.session),
      proTools(std::dynamic_pointer_cast<ProToolsVideoReader>(sources.proTools)), video(sources.video),
      picture(std::move(picture)) {}

std::optional<std::string> ProToolsVideoMode::proToolsVideoBlock() const {
    return "needs the built-in Pro Tools reader";
}

bool ProToolsVideoMode::isDriving() const {
    return false;
}

std::optional<std::string> ProToolsVideoMode::proToolsVideoLine() const {
    return std::nullopt;
}

std::optional<std::string> ProToolsVideoMode::ptVideoMethodNote() const {
    return std::nullopt;
}

std::string ProToolsVideoMode::tierLine(FrameRate) const {
    return {};
}

std::string ProToolsVideoMode::replan() {
    return {};
}

std::string ProToolsVideoMode::windowWords() const {
    return {};
}

void ProToolsVideoMode::readCard(bool) {}

void ProToolsVideoMode::refreshProToolsVideo() {}

void ProToolsVideoMode::stopProToolsVideo(ProToolsVideo::End) {}

void ProToolsVideoMode::keepProToolsVideoOpen() {}

void ProToolsVideoMode::finishHandBack(std::string_view, bool) {}

void ProToolsVideoMode::followStarted() {
    ptVideoSentBack = false;
    // Counting from now puts the first look a full second after the follow begins.
    lastPTVideoLook = context.clock.uptime();
}

void ProToolsVideoMode::followEnded() {
    stopProToolsVideo(ptVideoSentBack ? ProToolsVideo::End::sentBack : ProToolsVideo::End::sendEnded);
    ptStandIn_ = false;
}

void ProToolsVideoMode::lookIfDue(double now) {
    // The timer stands still while the mode is neither chosen nor standing in, so choosing it
    // later gives a look on the next call once a second has passed.
    if (now - lastPTVideoLook < 1 || !(isChosen() || ptStandIn_))
        return;
    lastPTVideoLook = now;
    refreshProToolsVideo();
    keepProToolsVideoOpen();
}

std::optional<std::string> ProToolsVideoMode::drive(const DriveReading&) {
    return std::nullopt;
}

} // namespace qm
