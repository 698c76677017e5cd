#include "Quillmar/engine/picture/ProToolsWindowSwap.h"

namespace qm {

void ProToolsWindowSwap::swapIn(Purpose purpose, Done done) {
    bool& inFlight = purpose == Purpose::show ? showInFlight_ : frontSwapInFlight_;
    inFlight = true;
    context.scheduler.ask(
        context.work, [video = video] { return video.swapIn(); },
        lifetime.guard([this, &inFlight, done = std::move(done)](const VideoWindowController::SwapIn& result) {
            inFlight = false;
            if (std::holds_alternative<VideoWindowController::Closed>(result))
                swapped_ = true;
            done(result);
        }));
}

void ProToolsWindowSwap::swapOutIfNeeded() {
    if (!std::exchange(swapped_, false))
        return;
    ++restoresInFlight;
    context.scheduler.ask(
        context.work,
        [video = video, log = context.sharedLog] {
            // Closing a window that we opened for the send takes its note away.
            if (!video.pendingNote())
                (*log)("SWAP OUT · nothing to reopen: Pro Tools' video window stays closed");
            else
                (*log)(video.swapOut() ? "SWAP OUT · Pro Tools video window restored"
                                       : "SWAP OUT · could not restore; the note stays for the menu's Restore item");
        },
        lifetime.guard([this] { --restoresInFlight; }));
}

void ProToolsWindowSwap::restorePendingSwap() {
    context.scheduler.ask(
        context.work, [video = video] { video.swapOut(); }, lifetime.guard([this] { context.status.changed(); }));
}

void ProToolsWindowSwap::restoreAtQuit() {
    context.work.runAndWait([this] {
        if (video.pendingNote())
            video.swapOut();
    });
}

} // namespace qm
