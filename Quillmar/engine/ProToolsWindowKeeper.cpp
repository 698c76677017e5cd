/*
 * Opens Pro Tools' video window during a drive and offers to close it afterwards. driveStarted()
 * asks for the video card, and cardRead() makes the first try to open the window when the answer
 * comes. Reading the card and pressing the menu run on the work queue, and their results come back
 * through guarded callbacks that update the flags. driveEnded() closes nothing itself: it returns
 * a task for the caller to run, or null.
 */
#include "Quillmar/engine/ProToolsWindowKeeper.h"

#include <fmt/core.h>

namespace qm {
namespace {

std::string windowLine(std::string_view words) {
    return fmt::format("PRO TOOLS VIDEO · Pro Tools' video window {}", words);
}

} // namespace

ProToolsWindowKeeper::ProToolsWindowKeeper(const EngineContext& context, const VideoWindowController& video,
                                           std::function<bool()> heldByPicture)
    : context(context), video(video), heldByPicture(std::move(heldByPicture)),
      cardReader(std::make_shared<AvidVideoCardReader>(context.files)) {}

std::string ProToolsWindowKeeper::windowWords() const {
    // Until this drive's card is read, the words rest on the last card that was.
    return ProToolsVideo::windowWords(context.settings.ptVideoWindow, ptCard.value_or(lastCard_));
}

void ProToolsWindowKeeper::readCard(bool thenLog) {
    // The request shares ownership of the reader but holds the file service by reference, so that
    // service must outlive it.
    context.scheduler.ask(
        context.work,
        [reader = cardReader, folder = AvidVideoEngine::logFolder(context.places.home), &files = context.files] {
            return reader->read(AvidVideoEngine::newestLog(folder, files));
        },
        lifetime.guard([this, thenLog](const ProToolsVideo::VideoCard& card) { cardRead(card, thenLog); }));
}

void ProToolsWindowKeeper::cardRead(const ProToolsVideo::VideoCard& card, bool thenLog) {
    lastCard_ = card;
    // A card that arrives after the drive has ended is kept as the last one but opens no window.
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
    ptVideoSeenOpen = false;
    ptUserClosedLogged = false;
    // Without a card keepProToolsVideoOpen() does nothing, so the window waits for this drive's
    // own reading. ptOpenedByUs isn't cleared here: a window still open from an earlier drive goes
    // on counting as ours.
    ptCard.reset();
    readCard(true);
}

host::Task ProToolsWindowKeeper::driveEnded(ProToolsVideo::End end) {
    // Cleared first, so that a late card or a further call can't open the window again.
    driving = false;
    return closesWindow(end, ptOpenedByUs) ? closeOurWindow() : nullptr;
}

void ProToolsWindowKeeper::keepProToolsVideoOpen() {
    // ptOpenInFlight allows one press at a time; a second one could be sent before the first has
    // shown its effect.
    if (!driving || context.status.hidden() || ptOpenInFlight || heldByPicture())
        return;
    if (!ptCard || !ProToolsVideo::opensWindow(context.settings.ptVideoWindow, *ptCard))
        return;
    const auto frame = video.avidVideoFrame();
    switch (ProToolsVideo::keepOpen(frame.has_value(), ptVideoSeenOpen)) {
    case ProToolsVideo::KeepOpen::seen:
        ptVideoSeenOpen = true;
        // Seeing the window again arms the log line for the next time that the user closes it.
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
    // The user has taken the window over, so one that they bring back no longer counts as ours.
    ptOpenedByUs = false;
    if (std::exchange(ptUserClosedLogged, true))
        return;
    context.scheduler.ask(
        context.work, [video = video] { return video.videoTicked(); },
        lifetime.guard([this](std::optional<bool> ticked) {
            // Only a definite "not ticked" is logged. An empty answer means that the menu told
            // nothing, and a tick contradicts a closed window.
            if (ticked == false)
                context.log(windowLine(
                    "closed by you: left closed for this send (Window → Video in Pro Tools brings it back)"));
        }));
}

void ProToolsWindowKeeper::open() {
    ptOpenInFlight = true;
    context.scheduler.ask(
        context.work,
        [video = video] {
            // Braces evaluate from left to right, so the frame is read after the press and tells
            // where the window came up.
            return Press{video.openIfClosed(), video.avidVideoFrame()};
        },
        lifetime.guard([this](const Press& press) { opened(press); }));
}

void ProToolsWindowKeeper::opened(const Press& press) {
    ptOpenInFlight = false;
    // `pressed` has three values: empty when the menu couldn't be pressed, false when no press was
    // needed, true when the press opened the window. Only true makes the window ours.
    if (!press.pressed) {
        if (!std::exchange(ptOpenFailedLogged, true))
            context.log(windowLine("is closed and Window → Video couldn't be pressed: open it in Pro Tools"));
        return;
    }
    ptVideoSeenOpen = true;
    if (!*press.pressed)
        return;
    ptOpenedByUs = true;
    const std::string place = press.frame ? ProToolsVideo::placeWords(*press.frame, ptLastPlace) : "place not read";
    context.log(windowLine(
        fmt::format("opened (it was closed), {}: the picture shows there; it closes again when the send ends", place)));
}

host::Task ProToolsWindowKeeper::closeOurWindow() {
    // The task captures copies and the main queue, and only the guarded reply refers to the
    // keeper. The reply is posted because it changes state that belongs to the main queue.
    const auto reply = lifetime.guard([this](const Press& press) { closed(press); });
    return [video = video, &main = context.mainQueue(), reply] {
        // Read before closing, as a closed window has no frame to report.
        const auto frame = video.avidVideoFrame();
        main.post([reply = reply, press = Press{video.closeIfOpen(), frame}]() mutable { reply(press); });
    };
}

void ProToolsWindowKeeper::closed(const Press& press) {
    // ptOpenedByUs stays set after a failure, so the end of a later drive can try again.
    if (!press.pressed) {
        context.log(windowLine("couldn't be closed (Window → Video not pressed): close it in Pro Tools"));
        return;
    }
    ptOpenedByUs = false;
    if (press.frame)
        ptLastPlace = press.frame;
    if (*press.pressed)
        context.log(windowLine("closed: this app opened it for the send") +
                    (press.frame ? " · it was at " + ProToolsVideo::rectangleWords(*press.frame) : ""));
}

} // namespace qm
