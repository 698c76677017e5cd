/*
 * Runs the closing and reopening of Pro Tools' video window as scheduled work and tracks what is
 * under way. swapped_ is set once a window was really closed and cleared when its reopening is
 * requested, so one close leads to at most one reopening through swapOutIfNeeded.
 */
#include "Quillmar/engine/picture/ProToolsWindowSwap.h"

namespace qm {

void ProToolsWindowSwap::swapIn(Purpose purpose, Done done) {
    // Each purpose has its own flag, so callers can tell a swap that shows the picture from one
    // that only clears the window away.
    bool& inFlight = purpose == Purpose::show ? showInFlight_ : frontSwapInFlight_;
    inFlight = true;
    context.scheduler.ask(
        context.work, [video = video] { return video.swapIn(); },
        lifetime.guard([this, &inFlight, done = std::move(done)](const VideoWindowController::SwapIn& result) {
            inFlight = false;
            // Set before done runs, because the callback may call swapOutIfNeeded, which does
            // nothing while swapped_ is false.
            if (std::holds_alternative<VideoWindowController::Closed>(result))
                swapped_ = true;
            done(result);
        }));
}

void ProToolsWindowSwap::swapOutIfNeeded() {
    // Cleared at once, not when the work ends, so a second call meanwhile asks for nothing.
    if (!std::exchange(swapped_, false))
        return;
    ++restoresInFlight;
    context.scheduler.ask(
        context.work,
        [video = video, log = context.sharedLog] {
            // A window that we opened for the send is owed back only while it lasts: closing the window at its end
            // takes the note away, and so does Pro Tools' quitting.
            const auto note = video.pendingNote();
            const bool owed = note && video.isOwed(*note);
            if (!video.swapOut())
                (*log)("SWAP OUT · could not restore; the note stays for the menu's Restore item");
            else
                (*log)(owed ? "SWAP OUT · Pro Tools video window restored"
                            : "SWAP OUT · nothing to reopen: Pro Tools' video window stays closed");
        },
        lifetime.guard([this] { --restoresInFlight; }));
}

void ProToolsWindowSwap::restorePendingSwap() {
    context.scheduler.ask(
        context.work, [video = video] { video.swapOut(); }, lifetime.guard([this] { context.status.changed(); }));
}

void ProToolsWindowSwap::restoreAtQuit() {
    // Blocks until the attempt has ended, so that quitting doesn't overtake it.
    context.work.runAndWait([this] {
        if (video.pendingNote())
            video.swapOut();
    });
}

} // namespace qm
