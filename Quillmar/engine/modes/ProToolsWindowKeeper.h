#pragma once

#include "QMPlatform/video/AvidVideoEngine.h"
#include "QMPlatform/video/VideoWindowController.h"
#include "Quillmar/engine/EngineContext.h"

#include <atomic>

namespace qm {

/// Has Pro Tools' video window on screen while its video is driven, unless the picture goes to a video card or the
/// user closes it. A window that we opened is closed again.
class ProToolsWindowKeeper {
public:
    /// `heldByPicture`: our own picture has the window swapped out, or is about to.
    ProToolsWindowKeeper(const EngineContext& context, const VideoWindowController& video,
                         std::function<bool()> heldByPicture);

    /// From the latest read, driving or not.
    const ProToolsVideo::VideoCard& lastCard() const { return lastCard_; }
    std::string windowWords() const;
    void readCard(bool thenLog);

    void driveStarted();
    void keepProToolsVideoOpen();
    /// Gives the work that closes the window, when that end asks for it.
    host::Task driveEnded(ProToolsVideo::End end);
    /// Bypass leaves our window open for the drive that resumes; this closes it when none will.
    void closeAfterBypass();
    /// The next Pro Tools' window is neither one that we opened nor one that the user closed.
    void proToolsQuit();

private:
    /// Whether Window > Video was pressed for us, absent when it couldn't be, and where the window is then.
    struct Press {
        std::optional<bool> pressed;
        std::optional<TopLeftRect> frame;
        /// It was the user's window, given back from its note.
        bool restored = false;
    };

    void cardRead(const ProToolsVideo::VideoCard& card, bool thenLog);
    void noteClosedByUser();
    void open();
    void opened(const Press& press);
    host::Task closeOurWindow();
    void closeEarlierRunsWindow();

    const EngineContext& context;
    const VideoWindowController& video;
    const std::function<bool()> heldByPicture;
    /// Used on the work queue only.
    const std::shared_ptr<AvidVideoCardReader> cardReader;
    /// Set on the work queue, so that a close queued behind the opening press knows how that went.
    const std::shared_ptr<std::atomic<bool>> ptOpenedByUs = std::make_shared<std::atomic<bool>>(false);

    ProToolsVideo::VideoCard lastCard_;
    bool ptOpenInFlight = false;
    bool ptOpenFailedLogged = false;
    bool endedByBypass = false;
    std::optional<TopLeftRect> ptLastPlace;

    bool driving = false;
    /// Absent until this drive's read has come back.
    std::optional<ProToolsVideo::VideoCard> ptCard;
    bool ptVideoSeenOpen = false;
    bool ptUserClosedLogged = false;
    Lifetime lifetime;
};

} // namespace qm
