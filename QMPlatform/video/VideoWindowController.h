#pragma once

#include "QMCore/model/SwapRestoreNote.h"
#include "QMCore/support/Geometry.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"
#include "QMHost/AccessibilityService.h"
#include "QMHost/Clock.h"
#include "QMHost/Desktop.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Workspace.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace qm {

/// Opens and closes Pro Tools' own video window by pressing Window > Video, the only thing we ever do in its
/// interface. A note on disk records that we closed it, so that a later run can reopen it too; another records that
/// the window is one that we opened for a send, so that a later run knows to close it.
///
/// It never changes after construction, so it can be shared between queues. Whatever reads the menu or presses blocks,
/// for seconds at worst, and belongs on the one work queue; the window queries and the note are quick.
class VideoWindowController {
public:
    struct Services {
        host::AccessibilityService& accessibility;
        host::Workspace& workspace;
        host::Desktop& desktop;
        host::FileSystem& files;
        host::Clock& clock;
    };

    /// The window in which Pro Tools' video is drawn.
    struct AvidWindow {
        host::WindowNumber id = 0;
        TopLeftRect frame;

        bool operator==(const AvidWindow&) const = default;
    };

    /// It was open, there if it was on screen, and we closed it.
    struct Closed {
        std::optional<TopLeftRect> frame;
        bool operator==(const Closed&) const = default;
    };
    /// The menu item wasn't ticked; the frame is of a video window that is on screen anyway.
    struct WasNotOpen {
        std::optional<TopLeftRect> frame;
        bool operator==(const WasNotOpen&) const = default;
    };
    /// Nothing was changed.
    struct Failed {
        std::string why;
        bool operator==(const Failed&) const = default;
    };
    using SwapIn = std::variant<Closed, WasNotOpen, Failed>;

    static constexpr std::string_view proToolsBundleID = "com.avid.ProTools";
    static Path defaultNoteURL(const Path& home);

    VideoWindowController(Services services, Path noteURL)
        : services(services), noteURL(std::move(noteURL)), openedURL(this->noteURL.parent() / openedName) {}

    std::optional<AvidWindow> avidVideoWindow() const;
    std::optional<TopLeftRect> avidVideoFrame() const;
    /// Absent when the window is gone or not on screen.
    std::optional<TopLeftRect> frame(host::WindowNumber window) const;
    /// A window-list frame in the coordinates of our own windows.
    BottomLeftRect appKitFrame(const TopLeftRect& frame) const;

    /// Absent when the menu item can't be found.
    std::optional<bool> videoTicked() const;
    /// Whether the item was pressed; absent when it can't be found or pressed. `beforePressing` runs only when it is
    /// about to be pressed.
    std::optional<bool> openIfClosed(const std::function<void()>& beforePressing = nullptr) const;
    std::optional<bool> closeIfOpen() const;

    /// Absent when there is no note, or none that can be read.
    std::optional<SwapRestoreNote> pendingNote() const;
    /// Writes the note and only then closes the window.
    SwapIn swapIn() const;
    /// Reopens the window if the note says it was open and it is still ours to give back. False leaves the note for
    /// another try.
    bool swapOut() const;
    /// The user's window always is; one that we opened for a send only until that send has closed it, or Pro Tools has
    /// quit.
    bool isOwed(const SwapRestoreNote& note) const { return !note.openedForSend || openedForSend(); }
    /// Removes the note of a window that we opened for a send, so that no swap-out reopens it; gives that note. The
    /// note of the user's window stays.
    std::optional<SwapRestoreNote> cancelSwapOut() const;

    /// Remembers that the window is one that we opened for a send, in the Pro Tools that runs now.
    void noteOpenedForSend() const;
    void forgetOpenedForSend() const;
    /// Whether it is one that we opened and haven't closed since: a Pro Tools started since opens its own.
    bool openedForSend() const;

private:
    enum class Wanted { open, closed };

    std::optional<host::AXElement> videoMenuItem() const;
    std::optional<bool> pressUnless(Wanted wanted, const std::function<void()>& beforePressing = nullptr) const;
    /// Tells whether the press worked, not whether the window obeyed in time.
    bool press(Wanted wanted) const;
    void waitFor(Wanted wanted, double timeout) const;
    Result<> writeNote(const SwapRestoreNote& note) const;
    void deleteNote() const;

    static constexpr std::string_view openedName = "opened_video_window.json";

    Services services;
    Path noteURL;
    Path openedURL;
};

} // namespace qm
