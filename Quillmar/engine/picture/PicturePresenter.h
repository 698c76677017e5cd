#pragma once

#include "QMCore/follow/PictureGeometry.h"
#include "QMPlatform/follow/PictureWindow.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/modes/PictureModes.h"
#include "Quillmar/engine/picture/PictureContent.h"
#include "Quillmar/engine/picture/PicturePlace.h"
#include "Quillmar/engine/picture/ProToolsWindowSwap.h"

namespace qm {

/// Shows, places and conceals the picture window so that the user sees exactly one video window, ours or Pro Tools'.
class PicturePresenter {
public:
    struct Parts {
        PictureWindow& window;
        const VideoWindowController& video;
        const PictureContent& content;
        const PictureModes& modes;
    };
    /// Where the user has gone from the editor, and what is to happen then.
    struct Front {
        AnotherAppInFront choice = AnotherAppInFront::proToolsVideoBack;
        std::optional<FrontAppWatch::Away> away = std::nullopt;
    };

    PicturePresenter(const EngineContext& context, const Parts& parts);

    ProToolsWindowSwap swap;

    const PicturePlace& place() const { return place_; }
    const Front& front() const { return front_; }
    /// The picture has been given a frame during this follow.
    bool presented() const { return presented_; }
    bool pictureShowable() const;

    void setFront(const Front& front) { front_ = front; }
    /// The editor shows a tab that isn't one of this send's.
    void setOffTab(bool off) { offTab = off; }

    void updatePicture();
    /// Conceals the picture and gives Pro Tools' window back.
    void setAside();
    /// Brings both windows in line with Hide, or with the application in front.
    void hiddenChanged();
    void pictureVisibilityChanged();
    /// Reopens Pro Tools' window, if we closed it, once the rules want it open.
    void syncProToolsWindow();
    void applyPlacement();
    void userMoved(const BottomLeftRect& frame);

    /// Looks for two video windows on screen, or none, and repairs that: shortly, or at the tick's pace.
    void checkWindowsSoon();
    void checkWindowsIfDue(double now);

    /// At the end of a follow: hides the picture, gives Pro Tools' window back and forgets both their places.
    void close();

private:
    void showWindow();
    void swappedInToShow(const VideoWindowController::SwapIn& result);
    void present(const std::optional<TopLeftRect>& over, std::optional<VideoPlacement> placement = std::nullopt);
    void comeBackOverProToolsVideo();
    /// Logs `repaired` once it has closed.
    void closeProToolsVideoIfUncovered(std::string repaired = {});
    void closeFailed(std::string line);
    void hideProToolsVideo();
    void giveBackIfUnwanted();

    void checkWindows();
    void repairTwoWindows(const TopLeftRect& theirs);
    void repairNoWindow();
    /// Logs the lines of a verdict on the windows unless they are the last verdict's.
    void logOnce(const std::vector<std::string>& lines);

    bool noVideoByChoice() const;
    bool covers(const std::optional<BottomLeftRect>& frame) const;
    PictureGeometry::WindowRule::Situation situation(bool oursShown, const std::optional<BottomLeftRect>& theirs) const;
    std::optional<BottomLeftRect> onScreen(const std::optional<TopLeftRect>& frame) const;

    const EngineContext& context;
    PictureWindow& window;
    const VideoWindowController& video;
    const PictureContent& content;
    const PictureModes& modes;

    PicturePlace place_;
    Front front_;
    bool offTab = false;
    bool presented_ = false;
    /// Where Pro Tools' window was when we closed it.
    std::optional<TopLeftRect> swapAnchor;
    host::Timer windowCheck;
    double lastWindowWatch = 0;
    std::optional<std::string> lastWindowsLogged;
    /// After closing Pro Tools' window failed, it isn't tried again before `notBefore` (an uptime); `wait` doubles at
    /// each failure in a row, and `told` is the failure last logged.
    struct CloseRetry {
        double wait = 0;
        double notBefore = 0;
        std::string told;
    } closeRetry;
};

} // namespace qm
