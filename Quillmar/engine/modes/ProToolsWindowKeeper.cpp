#include "Quillmar/engine/modes/ProToolsWindowKeeper.h"

#include <fmt/core.h>

namespace qm {
namespace {

constexpr std::string_view couldNotClose = "couldn't be closed (Window → Video not pressed): close it in Pro Tools";

std::string windowLine(std::string_view words) {
    return fmt::format("PRO TOOLS VIDEO · Pro Tools' video window {}", words);
}

std::string closedLine(std::string_view when, const std::optional<TopLeftRect>& place) {
    return windowLine(fmt::format("closed: this app opened it for the send{}{}", when,
                                  place ? " · it was at " + ProToolsVideo::rectangleWords(*place) : ""));
}

std::optional<TopLeftRect> notedFrame(const SwapRestoreNote& note) {
    if (!note.frame || note.frame->size() != 4)
        return std::nullopt;
    const std::vector<double>& frame = *note.frame;
    return TopLeftRect{frame[0], frame[1], frame[2], frame[3]};
}

} // namespace

ProToolsWindowKeeper::ProToolsWindowKeeper(const EngineContext& context, const VideoWindowController& video,
                                           std::function<bool()> heldByPicture)
    : context(context), video(video), heldByPicture(std::move(heldByPicture)),
      cardReader(std::make_shared<AvidVideoCardReader>(context.files)) {
    closeEarlierRunsWindow();
}

std::string ProToolsWindowKeeper::windowWords() const {
    return ProToolsVideo::windowWords(context.settings.ptVideoWindow, ptCard.value_or(lastCard_));
}

void ProToolsWindowKeeper::readCard(bool thenLog) {
    context.scheduler.ask(
        context.work,
        [reader = cardReader, folder = AvidVideoEngine::logFolder(context.places.home), &files = context.files] {
            return reader->read(AvidVideoEngine::newestLog(folder, files));
        },
        lifetime.guard([this, thenLog](const ProToolsVideo::VideoCard& card) { cardRead(card, thenLog); }));
}

void ProToolsWindowKeeper::cardRead(const ProToolsVideo::VideoCard& card, bool thenLog) {
    lastCard_ = card;
    if (driving) {
        ptCard = card;
        if (thenLog)
            context.log("PRO TOOLS VIDEO · its window: " + windowWords());
        keepProToolsVideoOpen();
    }
    context.status.changed();
}

void ProToolsWindowKeeper::driveStarted() {
    driving = true;
    endedByBypass = false;
    ptVideoSeenOpen = false;
    ptUserClosedLogged = false;
    ptCard.reset();
    readCard(true);
}

host::Task ProToolsWindowKeeper::driveEnded(ProToolsVideo::End end) {
    driving = false;
    endedByBypass = end == ProToolsVideo::End::bypass;
    return closesWindow(end, ptOpenInFlight || *ptOpenedByUs) ? closeOurWindow() : nullptr;
}

void ProToolsWindowKeeper::closeAfterBypass() {
    if (std::exchange(endedByBypass, false))
        context.work.post(closeOurWindow());
}

void ProToolsWindowKeeper::proToolsQuit() {
    *ptOpenedByUs = false;
    ptVideoSeenOpen = false;
}

void ProToolsWindowKeeper::keepProToolsVideoOpen() {
    if (!driving || context.status.hidden() || ptOpenInFlight || heldByPicture())
        return;
    if (!ptCard || !ProToolsVideo::opensWindow(context.settings.ptVideoWindow, *ptCard))
        return;
    const auto frame = video.avidVideoFrame();
    switch (ProToolsVideo::keepOpen(frame.has_value(), ptVideoSeenOpen)) {
    case ProToolsVideo::KeepOpen::seen:
        ptVideoSeenOpen = true;
        ptUserClosedLogged = false;
        ptLastPlace = frame;
        break;
    case ProToolsVideo::KeepOpen::leaveClosed:
        noteClosedByUser();
        break;
    case ProToolsVideo::KeepOpen::open:
        open();
        break;
    }
}

void ProToolsWindowKeeper::noteClosedByUser() {
    if (std::exchange(ptUserClosedLogged, true))
        return;
    context.work.post([video = video, ours = ptOpenedByUs, log = context.sharedLog] {
        const auto ticked = video.videoTicked();
        // One that is still ticked is only out of sight, such as on another desktop.
        if (ticked != true) {
            *ours = false;
            video.forgetOpenedForSend();
        }
        if (ticked == false)
            (*log)(windowLine("closed by you: left closed for this send (Window → Video in Pro Tools brings it back)"));
    });
}

void ProToolsWindowKeeper::open() {
    ptOpenInFlight = true;
    context.scheduler.ask(
        context.work,
        [video = video, ours = ptOpenedByUs] {
            // The user had it open when a swap closed it, and that swap was never given back, as after a crash.
            if (const auto note = video.pendingNote(); note && note->videoWasOpen && !note->openedForSend)
                return Press{video.swapOut() ? std::optional(false) : std::nullopt, video.avidVideoFrame(), true};
            // Remembered before the press, since the window may take seconds to come up: a run that dies meanwhile
            // leaves it to the next one to close. One that is ticked already is only out of sight, and stays whose it
            // was.
            const auto pressed = video.openIfClosed([&video] { video.noteOpenedForSend(); });
            if (pressed == true)
                *ours = true;
            else if (!*ours)
                video.forgetOpenedForSend();
            return Press{pressed, video.avidVideoFrame()};
        },
        lifetime.guard([this](const Press& press) { opened(press); }));
}

void ProToolsWindowKeeper::opened(const Press& press) {
    ptOpenInFlight = false;
    if (!press.pressed) {
        if (!std::exchange(ptOpenFailedLogged, true))
            context.log(windowLine("is closed and Window → Video couldn't be pressed: open it in Pro Tools"));
        return;
    }
    ptVideoSeenOpen = true;
    if (press.restored)
        context.log("SWAP OUT · Pro Tools video window restored");
    if (!*press.pressed)
        return;
    const std::string place = press.frame ? ProToolsVideo::placeWords(*press.frame, ptLastPlace) : "place not read";
    context.log(windowLine(
        fmt::format("opened (it was closed), {}: the picture shows there; it closes again when the send ends", place)));
}

/// It logs from the work queue, since at quit the main queue doesn't run again.
host::Task ProToolsWindowKeeper::closeOurWindow() {
    // A Hide may have closed it already, by a swap whose swap-back comes before the close, which waits for the
    // hand-back: from now on that swap-back has nothing to reopen.
    const auto released = std::make_shared<std::optional<SwapRestoreNote>>();
    context.work.post([video = video, ours = ptOpenedByUs, released] {
        if (*ours)
            *released = video.cancelSwapOut();
    });
    const auto notePlace = lifetime.guard([this](const TopLeftRect& frame) { ptLastPlace = frame; });
    return [video = video, ours = ptOpenedByUs, log = context.sharedLog, &main = context.mainQueue(), notePlace,
            released] {
        if (!*ours)
            return;
        const auto frame = video.avidVideoFrame();
        const auto pressed = video.closeIfOpen();
        if (!pressed) {
            (*log)(windowLine(couldNotClose));
            return;
        }
        *ours = false;
        video.forgetOpenedForSend();
        const auto note = *released ? *released : video.cancelSwapOut();
        const auto place = frame ? frame : note ? notedFrame(*note) : std::nullopt;
        if (place)
            main.post([notePlace = notePlace, place]() mutable { notePlace(*place); });
        if (*pressed || note)
            (*log)(closedLine("", place));
    };
}

/// The send that an earlier run opened the window for ended with that run, which may have crashed before closing it.
void ProToolsWindowKeeper::closeEarlierRunsWindow() {
    context.work.post([video = video, ours = ptOpenedByUs, log = context.sharedLog] {
        const auto pressed = video.openedForSend() ? video.closeIfOpen() : std::optional(false);
        const auto note = video.cancelSwapOut();
        if (!pressed) {
            // Still ours: the end of this run's next send closes it, or else the next run.
            *ours = true;
            (*log)(windowLine(couldNotClose));
            return;
        }
        video.forgetOpenedForSend();
        // One that died between the note and its press left the user's window open, and a note that would reopen it
        // after the user closes it.
        if (video.pendingNote() && video.videoTicked() == true)
            video.swapOut();
        if (*pressed || note)
            (*log)(closedLine(" · its last run ended without QUIT", note ? notedFrame(*note) : std::nullopt));
    });
}

} // namespace qm
