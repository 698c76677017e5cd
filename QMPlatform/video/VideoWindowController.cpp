/*
 * Finds Pro Tools' video window in the window list, reads its state from the tick in the Window
 * menu, and opens or closes it by pressing that menu item. swapIn() leaves a note and closes the
 * window; a later swapOut() reads the note, reopens the window and removes the note. A second file
 * holds the process ID of the Pro Tools in which we opened the window for a send, and decides
 * whether such a window is still owed. All state is in these files and in Pro Tools, and nothing
 * is cached between calls.
 */
#include "QMPlatform/video/VideoWindowController.h"

#include "QMCore/support/Json.h"
#include "QMPlatform/model/AX.h"

#include <tuple>
#include <vector>

namespace qm {

namespace {

constexpr std::string_view videoEngineName = "Avid Video Engine";
/// The engine has small windows besides the one that shows the video.
constexpr double widestOtherWindow = 100;

// All four are in seconds. The first limits how long Pro Tools may take over an accessibility
// request, the next two how long we wait for the window after a press.
constexpr double messagingTimeout = 1;
constexpr double openTimeout = 4;
constexpr double closeTimeout = 3;
constexpr double pollInterval = 0.05;

} // namespace

Path VideoWindowController::defaultNoteURL(const Path& home) {
    return home / "Library/Application Support/Quillmar/swap_restore_note.json";
}

// Takes the first match in the list. The width must be above the limit, so a window exactly 100
// wide doesn't count.
std::optional<VideoWindowController::AvidWindow> VideoWindowController::avidVideoWindow() const {
    for (const host::WindowInfo& window : services.desktop.onScreenWindows())
        if (window.ownerName == videoEngineName && window.bounds.width > widestOtherWindow)
            return AvidWindow{window.number, window.bounds};
    return std::nullopt;
}

std::optional<TopLeftRect> VideoWindowController::avidVideoFrame() const {
    const auto window = avidVideoWindow();
    return window ? std::optional(window->frame) : std::nullopt;
}

std::optional<TopLeftRect> VideoWindowController::frame(host::WindowNumber window) const {
    const auto info = services.desktop.onScreenWindow(window);
    return info ? std::optional(info->bounds) : std::nullopt;
}

BottomLeftRect VideoWindowController::appKitFrame(const TopLeftRect& frame) const {
    return flipped(frame, services.desktop.firstScreenHeight());
}

std::optional<bool> VideoWindowController::videoTicked() const {
    const auto item = videoMenuItem();
    if (!item)
        return std::nullopt;
    return !AX::string(services.accessibility, *item, "AXMenuItemMarkChar").empty();
}

std::optional<bool> VideoWindowController::openIfClosed(const std::function<void()>& beforePressing) const {
    return pressUnless(Wanted::open, beforePressing);
}

std::optional<bool> VideoWindowController::closeIfOpen() const {
    return pressUnless(Wanted::closed);
}

std::optional<SwapRestoreNote> VideoWindowController::pendingNote() const {
    const auto data = services.files.read(noteURL);
    return data ? SwapRestoreNote::decode(*data) : std::nullopt;
}

// The frame is read first because it can't be had once the window is closed. The tick decides
// whether there is anything to close, so a window that is open but not on screen is closed too,
// with no frame in the note.
VideoWindowController::SwapIn VideoWindowController::swapIn() const {
    const auto shown = avidVideoFrame();
    const auto ticked = videoTicked();
    if (!ticked)
        return Failed{"Pro Tools' Window menu can't be read"};
    if (!*ticked)
        return WasNotOpen{shown};

    SwapRestoreNote note{.createdAt = services.clock.now(), .videoWasOpen = true, .openedForSend = openedForSend()};
    if (shown)
        note.frame = std::vector{shown->x, shown->y, shown->width, shown->height};
    // If we end between the press and a later swap-out, this note is all that tells the next run
    // to reopen the window. So without a note there is no press.
    if (const auto written = writeNote(note); !written)
        return Failed{"restore note not written, so the video window was left alone: " + written.error().description};
    // Nothing was closed, so a note left here would promise a window that was never taken away.
    if (!press(Wanted::closed)) {
        deleteNote();
        return Failed{"Window → Video could not be pressed"};
    }
    return Closed{shown};
}

// True means that nothing is left to do, which includes having no note and having one that is no
// longer owed. The note goes only after a press that worked, or when none was needed, so a failure
// can be tried again.
bool VideoWindowController::swapOut() const {
    const auto note = pendingNote();
    if (!note)
        return true;
    if (!isOwed(*note)) {
        deleteNote();
        return true;
    }
    const SwapRestoreNote::Action action = note->restoreAction(videoTicked());
    if (action == SwapRestoreNote::Action::cannotRead)
        return false;
    if (action == SwapRestoreNote::Action::pressVideo && !press(Wanted::open))
        return false;
    deleteNote();
    return true;
}

std::optional<SwapRestoreNote> VideoWindowController::cancelSwapOut() const {
    auto note = pendingNote();
    if (!note || !note->openedForSend)
        return std::nullopt;
    deleteNote();
    return note;
}

void VideoWindowController::noteOpenedForSend() const {
    const auto proTools = services.workspace.application(proToolsBundleID);
    if (!proTools)
        return;
    // Without it a later run leaves the window open, as it would one of the user's.
    if (services.files.makeFolders(openedURL.parent()))
        std::ignore = services.files.writeAtomically(openedURL, Json::object({{"proTools", proTools->pid}}).dump());
}

void VideoWindowController::forgetOpenedForSend() const {
    std::ignore = services.files.remove(openedURL);
}

// Process IDs tell one run of Pro Tools from the next: with 812 in the file and 977 running now,
// the answer is false. So it is when the file can't be read or Pro Tools isn't running.
bool VideoWindowController::openedForSend() const {
    const auto data = services.files.read(openedURL);
    if (!data)
        return false;
    const auto json = Json::parse(*data);
    const auto pid = json ? (*json)["proTools"].as<std::int64_t>() : std::nullopt;
    const auto proTools = services.workspace.application(proToolsBundleID);
    return pid && proTools && *pid == proTools->pid;
}

// Walks from the menu bar to the Window title, then through its menus to the Video item. The
// titles are compared exactly, as they read in English.
std::optional<host::AXElement> VideoWindowController::videoMenuItem() const {
    const auto proTools = services.workspace.application(proToolsBundleID);
    if (!proTools)
        return std::nullopt;
    host::AccessibilityService& service = services.accessibility;
    const auto application = host::AXElement::application(proTools->pid, messagingTimeout);
    const auto menuBar = AX::as<host::AXElement>(service.attribute(application, "AXMenuBar"));
    if (!menuBar)
        return std::nullopt;
    for (const host::AXElement& barItem : AX::children(service, *menuBar)) {
        if (AX::string(service, barItem, "AXTitle") != "Window")
            continue;
        for (const host::AXElement& menu : AX::children(service, barItem))
            for (const host::AXElement& item : AX::children(service, menu))
                if (AX::string(service, item, "AXTitle") == "Video")
                    return item;
    }
    return std::nullopt;
}

// The tick is compared with the wanted state: ticked and wanted open is true == true, so nothing
// is pressed and the answer is false. The item is a toggle, and pressing it then would do the
// opposite.
std::optional<bool> VideoWindowController::pressUnless(Wanted wanted,
                                                       const std::function<void()>& beforePressing) const {
    const auto ticked = videoTicked();
    if (!ticked)
        return std::nullopt;
    if (*ticked == (wanted == Wanted::open))
        return false;
    // This has already run if the press then fails and the answer is absent.
    if (beforePressing)
        beforePressing();
    return press(wanted) ? std::optional(true) : std::nullopt;
}

bool VideoWindowController::press(Wanted wanted) const {
    const auto item = videoMenuItem();
    if (!item || !services.accessibility.press(*item))
        return false;
    waitFor(wanted, wanted == Wanted::open ? openTimeout : closeTimeout);
    return true;
}

// Looks at the window list, not at the menu, about 80 times at most for opening: 4 s in steps of
// 0.05 s. Running out of time isn't reported.
void VideoWindowController::waitFor(Wanted wanted, double timeout) const {
    const double deadline = services.clock.uptime() + timeout;
    while (services.clock.uptime() < deadline && avidVideoWindow().has_value() != (wanted == Wanted::open))
        services.clock.sleep(pollInterval);
}

Result<> VideoWindowController::writeNote(const SwapRestoreNote& note) const {
    if (auto made = services.files.makeFolders(noteURL.parent()); !made)
        return made;
    return services.files.writeAtomically(noteURL, note.encoded());
}

void VideoWindowController::deleteNote() const {
    // A note that stays behind only offers to restore a window that is already back.
    std::ignore = services.files.remove(noteURL);
}

} // namespace qm
