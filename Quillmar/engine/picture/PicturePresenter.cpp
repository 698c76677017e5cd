/*
 * Decides which of the two video windows is on screen, and repairs the cases where both or neither
 * show. updatePicture conceals, reveals or first presents the picture by what pictureShowable
 * answers at that moment. Closing Pro Tools' window takes time and ends in a callback, so the
 * callbacks judge the state afresh before they show or reopen anything. window.anchor, the place
 * where Pro Tools' window is or was, links the steps: present sets it, and later cover tests
 * measure the picture against it. Delayed and periodic checks then compare the screen with the
 * rules, and close forgets the places and the retry wait.
 */
#include "Quillmar/engine/picture/PicturePresenter.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Variant.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm {
namespace {

using Closed = VideoWindowController::Closed;
using Failed = VideoWindowController::Failed;
using Purpose = ProToolsWindowSwap::Purpose;
using SwapIn = VideoWindowController::SwapIn;
using WasNotOpen = VideoWindowController::WasNotOpen;
namespace WindowRule = PictureGeometry::WindowRule;

/// Seconds from a change to the check of the windows, and between the tick's checks.
constexpr double checkDelay = 1.5;
constexpr double checkInterval = 1;
/// Seconds before closing Pro Tools' window is tried again after it failed, doubled at each failure in a row.
constexpr double firstRetry = 2;
constexpr double longestRetry = 60;

// The reason follows "closed" directly, so a caller with one passes its own leading ": ". An
// unknown frame is logged as "?".
std::string closedLine(std::string_view why, const std::optional<TopLeftRect>& frame) {
    return fmt::format("SWAP IN · Pro Tools video window closed{} · was at {}", why,
                       frame ? fmt::format("({}, {}, {}, {})", doubleText(frame->x), doubleText(frame->y),
                                           doubleText(frame->width), doubleText(frame->height))
                             : "?");
}

std::string staysOpenLine(std::string_view occasion, const Failed& failed) {
    return fmt::format("SWAP IN ({}) failed · {} · Pro Tools' video window stays open", occasion, failed.why);
}

} // namespace

// swap is declared before the context member and so is built first. It takes the constructor's
// parameter, since the member reference isn't bound yet at that point.
PicturePresenter::PicturePresenter(const EngineContext& context, const Parts& parts)
    : swap(context, parts.video), context(context), window(parts.window), video(parts.video), content(parts.content),
      modes(parts.modes), place_(context) {}

bool PicturePresenter::pictureShowable() const {
    const EngineStatus& status = context.status;
    return status.isFollowing() && content.isReady() && !status.bypassed() && !status.hidden() && !offTab &&
           !modes.anyDriving() && !pictureAside(front_.choice, front_.away);
}

void PicturePresenter::updatePicture() {
    if (!context.status.isFollowing())
        return;
    // This only conceals the picture. Reopening Pro Tools' window is left to the callers, which
    // follow up with syncProToolsWindow where that is wanted.
    if (!pictureShowable()) {
        if (window.isVisible())
            window.conceal();
        return;
    }
    // While a swap to show is in flight, its callback will ask pictureShowable again, so a second
    // request isn't needed.
    if (window.isVisible() || swap.showInFlight())
        return;
    // With the video behind, Pro Tools' window has to be closed first. A picture presented before
    // can't just be revealed if that window has been reopened since; it goes through showWindow
    // again.
    const bool mustSwapIn = context.settings.placement == VideoPlacement::behind && !swap.swapped();
    if (presented_ && !mustSwapIn) {
        comeBackOverProToolsVideo();
        window.reveal(context.settings.placement);
        closeProToolsVideoIfUncovered();
    } else if (swap.swapped()) {
        // Reached when Pro Tools' window was closed before the picture was first presented, for
        // instance by Hide. The place it had then stands in for a frame that can no longer be read
        // from the screen.
        present(swapAnchor);
    } else {
        showWindow();
    }
}

void PicturePresenter::showWindow() {
    if (context.settings.placement == VideoPlacement::front)
        present(video.avidVideoFrame());
    else
        swap.swapIn(Purpose::show, [this](const SwapIn& result) { swappedInToShow(result); });
}

void PicturePresenter::swappedInToShow(const SwapIn& result) {
    match(
        result,
        [&](const Closed& closed) {
            // Kept even if the picture can't be shown now, so that a later updatePicture can
            // present it there.
            swapAnchor = closed.frame;
            context.log(closedLine("", closed.frame));
            if (pictureShowable())
                present(closed.frame);
            else
                giveBackIfUnwanted();
        },
        [&](const WasNotOpen& notOpen) {
            // The window may be missing because we closed it earlier for another purpose; then the
            // place noted at that time is used.
            if (pictureShowable())
                present(swap.swapped() ? swapAnchor : notOpen.frame);
            else
                giveBackIfUnwanted();
        },
        [&](const Failed& failed) {
            context.log("SWAP IN failed · " + failed.why);
            context.status.setLastNote("Video behind: " + failed.why + "; showing in front instead");
            // The front placement holds for this presentation only; the setting stays at behind.
            if (pictureShowable())
                present(video.avidVideoFrame(), VideoPlacement::front);
            else
                giveBackIfUnwanted();
        });
}

void PicturePresenter::present(const std::optional<TopLeftRect>& over, std::optional<VideoPlacement> placement) {
    if (!context.status.isFollowing())
        return;
    // The anchor must be set before the place is opened and before the cover test below, as both
    // compare the picture with it.
    window.anchor = onScreen(over);
    const auto [frame, reason] = place_.open(window.anchor);
    const VideoPlacement used = placement.value_or(context.settings.placement);
    window.show(frame, used);
    presented_ = true;
    context.log(fmt::format("WINDOW · {} · {} · level {}", PicturePlace::text(frame), rawValue(reason),
                            PictureWindow::level(used)));
    // A frame of the user's own may leave Pro Tools' window uncovered, which would show two videos
    // at once.
    closeProToolsVideoIfUncovered();
    checkWindowsSoon();
}

void PicturePresenter::comeBackOverProToolsVideo() {
    // Only a picture in front needs this: Pro Tools' window stays open beneath it and may have
    // been moved while the picture was concealed.
    if (context.settings.placement != VideoPlacement::front || swap.swapped() || swap.frontSwapInFlight())
        return;
    const std::optional<TopLeftRect> theirs = video.avidVideoFrame();
    match(
        PictureGeometry::comeBack(window.frame(), onScreen(theirs), place_.placedByUser()),
        [&](const PictureGeometry::OursOver&) {
            context.log("WINDOW · Pro Tools' video window isn't under the picture (moved while it was aside) · the "
                        "picture goes over it");
            present(theirs);
        },
        [&](const PictureGeometry::CloseTheirs& close) {
            context.log("WINDOW · Pro Tools' video window isn't under the picture · the picture stays where you put "
                        "it; Pro Tools' window closes");
            // The picture keeps its frame, but the anchor follows Pro Tools' window, so that the
            // cover test after the reveal sees it uncovered and closes it.
            window.anchor = close.frame;
        },
        [](const PictureGeometry::Stay&) {});
}

void PicturePresenter::closeProToolsVideoIfUncovered(std::string repaired) {
    if (context.settings.placement == VideoPlacement::behind || swap.swapped() || swap.frontSwapInFlight())
        return;
    // Without an anchor there is no known window to close, and a window that the picture covers
    // may stay open.
    if (!window.isVisible() || !context.status.isFollowing() || !window.anchor || covers(window.anchor))
        return;
    // A call during the wait is dropped, not queued; a later check or move calls again.
    if (context.clock.uptime() < closeRetry.notBefore)
        return;
    swap.swapIn(Purpose::clear, [this, repaired = std::move(repaired)](const SwapIn& result) {
        if (const auto* closed = std::get_if<Closed>(&result)) {
            closeRetry = {};
            // The window may have moved since the request, so the frame it had when it closed
            // replaces the anchor.
            if (closed->frame)
                window.anchor = onScreen(closed->frame);
            if (!repaired.empty())
                context.log(repaired);
            context.log(closedLine(": the picture was moved off it", closed->frame));
            giveBackIfUnwanted();
        } else {
            // A window that was not open also counts as a failure here and lengthens the wait, but
            // it has no line to log.
            const auto* failed = std::get_if<Failed>(&result);
            closeFailed(failed ? staysOpenLine("picture moved", *failed) : "");
        }
    });
}

/// Pro Tools' window stays open, and the same failure is told once: its menu can't be read or pressed, or its Video
/// item isn't ticked though the window is on screen.
void PicturePresenter::closeFailed(std::string line) {
    // Failures in a row wait 2, 4, 8, 16, 32 and then 60 seconds, because doubling 32 passes the
    // limit.
    closeRetry.wait = closeRetry.wait > 0 ? std::min(closeRetry.wait * 2, longestRetry) : firstRetry;
    closeRetry.notBefore = context.clock.uptime() + closeRetry.wait;
    if (!line.empty() && line != closeRetry.told)
        context.log(line);
    closeRetry.told = std::move(line);
}

void PicturePresenter::hideProToolsVideo() {
    if (swap.swapped() || swap.isClosing())
        return;
    swap.swapIn(Purpose::clear, [this](const SwapIn& result) {
        if (const auto* closed = std::get_if<Closed>(&result)) {
            if (!swapAnchor)
                swapAnchor = closed->frame;
            // The user may have ended Hide or come back to the editor while the window was
            // closing. If neither reason holds any longer, the window is given back.
            const bool hidden = context.status.hidden();
            if (context.status.isFollowing() && (hidden || noVideoByChoice()))
                context.log(
                    closedLine(hidden ? ": hidden by you" : ": Hide all video, another app in front", closed->frame));
            else if (!swap.showInFlight()) // A picture on its way behind needs the window closed too.
                swap.swapOutIfNeeded();
        } else if (const auto* failed = std::get_if<Failed>(&result)) {
            context.log(staysOpenLine("hide", *failed));
        }
    });
}

/// Things may have changed while Pro Tools' window was being closed.
void PicturePresenter::giveBackIfUnwanted() {
    if (context.status.isFollowing())
        syncProToolsWindow();
    else
        swap.swapOutIfNeeded();
}

void PicturePresenter::syncProToolsWindow() {
    if (!context.status.isFollowing() || !swap.swapped() || swap.isClosing())
        return;
    const bool showable = pictureShowable();
    // The anchor stands for the closed window here, because it has no frame on screen to measure.
    if (WindowRule::proTools(situation(showable, window.anchor)) == WindowRule::ProTools::closed)
        return;
    context.log(fmt::format("WINDOW · Pro Tools' video window reopens · {}",
                            showable ? "the picture is back over its place" : "the picture stepped aside"));
    swap.swapOutIfNeeded();
}

void PicturePresenter::setAside() {
    window.conceal();
    // This reopens the window without asking the rules, unlike syncProToolsWindow.
    swap.swapOutIfNeeded();
}

void PicturePresenter::hiddenChanged() {
    // The picture is updated first; Pro Tools' window is then closed or given back to match.
    updatePicture();
    if (context.status.hidden())
        hideProToolsVideo();
    else
        syncProToolsWindow();
    checkWindowsSoon();
}

void PicturePresenter::pictureVisibilityChanged() {
    updatePicture();
    if (noVideoByChoice())
        hideProToolsVideo();
    else
        syncProToolsWindow();
    checkWindowsSoon();
    context.status.changed();
}

void PicturePresenter::applyPlacement() {
    const VideoPlacement placement = context.settings.placement;
    const bool following = context.status.isFollowing();
    // Changing to behind with Pro Tools' window still open needs a swap first. The picture keeps
    // its level until the callback presents it with the new placement.
    if (following && window.isVisible() && placement == VideoPlacement::behind && !swap.swapped()) {
        showWindow();
        return;
    }
    window.setPlacement(placement);
    if (following && !context.status.bypassed() && !context.status.hidden()) {
        syncProToolsWindow();
        checkWindowsSoon();
    }
}

void PicturePresenter::userMoved(const BottomLeftRect& frame) {
    // A move is a new occasion, so closing is tried at once even if earlier failures had set a
    // wait.
    closeRetry = {};
    const bool backOver = place_.userMoved(frame, window.anchor);
    context.log(fmt::format("WINDOW · placed by you · {}{}", PicturePlace::text(frame),
                            backOver ? " · back over Pro Tools' video window" : ""));
    // This call and the next take opposite cases: the first acts only while Pro Tools' window
    // isn't closed by us, the second only when it is.
    closeProToolsVideoIfUncovered();
    syncProToolsWindow();
    checkWindowsSoon();
}

void PicturePresenter::checkWindowsSoon() {
    windowCheck = context.mainQueue().after(checkDelay, [this] { checkWindows(); });
}

void PicturePresenter::checkWindowsIfDue(double now) {
    // With the last check at 100.0, a tick at 100.4 is skipped and one at 101.0 checks again.
    if (!presented_ || now - lastWindowWatch < checkInterval)
        return;
    lastWindowWatch = now;
    checkWindows();
}

void PicturePresenter::checkWindows() {
    if (!context.status.isFollowing())
        return;
    // In the middle of a swap the screen may briefly show two windows or none, so the check is put
    // off.
    if (swap.inFlight()) {
        checkWindowsSoon();
        return;
    }
    // A picture that is visible but not on the current screen view gives no basis for a verdict.
    // Forgetting the last one lets the same finding be logged again later.
    if (window.isVisible() && !window.onScreenHere()) {
        lastWindowsLogged.reset();
        return;
    }
    const std::optional<TopLeftRect> theirs = video.avidVideoFrame();
    switch (WindowRule::check(situation(window.isVisible(), onScreen(theirs)), theirs.has_value())) {
    case WindowRule::Seen::ok:
        lastWindowsLogged.reset();
        break;
    case WindowRule::Seen::two:
        repairTwoWindows(*theirs);
        break;
    case WindowRule::Seen::none:
        repairNoWindow();
        break;
    }
}

void PicturePresenter::repairTwoWindows(const TopLeftRect& theirs) {
    // The user may be in the middle of dragging one of them.
    if (context.input.pressedButtons() != 0 || window.userMovePending()) {
        checkWindowsSoon();
        return;
    }
    const WindowRule::TwoWindows two{.ours = window.frame(),
                                     .theirs = video.appKitFrame(theirs),
                                     .placement = context.settings.placement,
                                     .closedByUs = swap.swapped(),
                                     .placedByUser = place_.placedByUser()};
    const WindowRule::Repair repair = WindowRule::repairTwo(two);
    std::vector<std::string> verdict{fmt::format(
        "WINDOWS · ⚠ two video windows on screen · ours {} · Pro Tools' {} · {}", PicturePlace::text(two.ours),
        PicturePlace::text(two.theirs), two.placement == VideoPlacement::front ? "video in front" : "video behind")};
    if (const auto* leave = std::get_if<PictureGeometry::Leave>(&repair))
        verdict.push_back("WINDOWS · left as it is: " + leave->why);
    // The verdict contains both frames, so it is logged again when either window has moved.
    logOnce(verdict);
    match(
        repair,
        [&](const PictureGeometry::OursOver&) {
            context.log("WINDOWS · repaired: the picture goes over Pro Tools' video window where it is now");
            present(theirs);
        },
        [&](const PictureGeometry::CloseTheirs& close) {
            // The close below returns early if the picture covers the anchor, so the anchor must
            // first be where Pro Tools' window is now.
            window.anchor = close.frame;
            closeProToolsVideoIfUncovered(
                "WINDOWS · repaired: the picture stays where you put it; Pro Tools' video window closes");
        },
        [](const PictureGeometry::Leave&) {});
}

void PicturePresenter::repairNoWindow() {
    // Only a window that we closed is reopened. One that the user closed in Pro Tools is merely
    // reported, and nothing is said while the picture still loads or waits for a seek.
    if (swap.swapped()) {
        context.log("WINDOWS · ⚠ no video window on screen · Pro Tools' was closed by Quillmar: reopening it");
        swap.swapOutIfNeeded();
    } else if (content.isReady()) {
        logOnce({fmt::format("WINDOWS · no video window on screen · {}",
                             pictureAside(front_.choice, front_.away)
                                 ? "another app is in front (Pro Tools' video window may be on another desktop)"
                                 : "Pro Tools' video window is closed or hidden in Pro Tools (Quillmar reopens only a "
                                   "window it closed)")});
    }
}

void PicturePresenter::logOnce(const std::vector<std::string>& lines) {
    std::string verdict = join(lines, "\n");
    if (verdict == lastWindowsLogged)
        return;
    for (const std::string& line : lines)
        context.log(line);
    lastWindowsLogged = std::move(verdict);
}

void PicturePresenter::close() {
    // The pending check is cancelled first, so that it can't run on the state being cleared.
    windowCheck.cancel();
    lastWindowWatch = 0;
    lastWindowsLogged.reset();
    closeRetry = {};
    window.hide();
    swap.swapOutIfNeeded();
    // Only this send's frame is forgotten; the stored one remains for the next follow to open at.
    place_.reset();
    window.anchor.reset();
    presented_ = false;
    swapAnchor.reset();
    offTab = false;
}

bool PicturePresenter::noVideoByChoice() const {
    return noVideo(front_.choice, front_.away, context.status.bypassed() || modes.anyDriving());
}

// An unknown frame counts as not covered.
bool PicturePresenter::covers(const std::optional<BottomLeftRect>& frame) const {
    return frame && PictureGeometry::covers(window.frame(), *frame, PicturePlace::slack);
}

WindowRule::Situation PicturePresenter::situation(bool oursShown, const std::optional<BottomLeftRect>& theirs) const {
    return {.oursShown = oursShown,
            .userHidBoth = context.status.hidden(),
            .placement = context.settings.placement,
            .oursCoversIt = covers(theirs),
            .noVideoByChoice = noVideoByChoice()};
}

// Pro Tools' frames are measured from the top left, the picture's from the bottom left; they can
// be compared only after this conversion.
std::optional<BottomLeftRect> PicturePresenter::onScreen(const std::optional<TopLeftRect>& frame) const {
    return frame ? std::optional(video.appKitFrame(*frame)) : std::nullopt;
}

} // namespace qm
