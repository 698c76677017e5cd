#pragma once

#include "QMCore/follow/BorderColor.h"
#include "QMCore/follow/PlayerCommand.h"
#include "QMCore/model/SettingsChoices.h"
#include "QMCore/support/Geometry.h"
#include "QMCore/support/Path.h"
#include "QMHost/WindowLevel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// A row of the size menu or of the size bar. Its action does nothing once the window is gone.
struct ActionItem {
    std::string title;
    bool enabled = true;
    std::function<void()> run;
    bool followsSeparator = false;
};

/// The floating picture and its player, as the engine and the menu see them. It never takes the focus. Settings made
/// before the first show() are kept for it, and a setter that changes nothing costs nothing. Main queue only.
class PictureWindow {
public:
    static constexpr BorderColor plainBorder = BorderColor::plain();
    static BorderColor color(BorderTint tint) { return BorderColor::of(tint); }

    /// Above everything, or above ordinary windows but below the editor's floating ones.
    static constexpr host::WindowLevel level(VideoPlacement placement) {
        return placement == VideoPlacement::front ? 2'147'483'646 : host::floatingWindowLevel - 1;
    }
    static constexpr host::WindowBehavior collectionBehavior(bool everyDesktop) {
        return (everyDesktop ? host::joinsAllDesktops | host::stationary : host::movesToActiveDesktop) |
               host::ignoresCycle | host::fullScreenAuxiliary;
    }

    /// Once for every seek, also one cut short, with the uptime of its completion; never inside apply().
    std::function<void(double uptime)> onSeekFinished;
    /// Once for every move or resize by the user, when it has settled.
    std::function<void(BottomLeftRect frame)> onUserMoved;
    /// The loaded movie can't be opened. It stays loaded until it is unloaded or replaced.
    std::function<void(const Path& movie, const std::string& reason)> onLoadFailed;

    /// The frame of Pro Tools' video window that the picture belongs over; the size menu leads back there.
    std::optional<BottomLeftRect> anchor;
    /// The size of the original movie's picture, which the preset sizes are multiples of.
    std::optional<Size> movieSize;

    virtual ~PictureWindow() = default;

    /// Does nothing for the movie that is loaded already.
    virtual void load(const Path& movie) = 0;
    virtual void unload() = 0;
    virtual std::optional<Path> movie() const = 0;
    virtual void apply(const PlayerCommands& commands) = 0;
    virtual PlayerSnapshot snapshot() const = 0;

    virtual void show(const BottomLeftRect& frame, VideoPlacement placement) = 0;
    /// Shows it again where it was; nothing before the first show().
    virtual void reveal(VideoPlacement placement) = 0;
    virtual void setPlacement(VideoPlacement placement) = 0;
    /// Both take it off the screen; hide() also pauses the player.
    virtual void hide() = 0;
    virtual void conceal() = 0;
    virtual void bringToThisDesktop() = 0;
    virtual bool isVisible() const = 0;
    /// Visible, and on the current desktop.
    virtual bool onScreenHere() const = 0;
    /// All zero before the first show().
    virtual BottomLeftRect frame() const = 0;
    /// A move or resize by the user is still settling.
    virtual bool userMovePending() const = 0;

    virtual bool everyDesktop() const = 0;
    virtual void setEveryDesktop(bool everyDesktop) = 0;
    /// The border's width in points.
    virtual double border() const = 0;
    virtual void setBorder(double border) = 0;
    virtual void setBorderColor(BorderColor color) = 0;
    virtual bool labelShown() const = 0;
    virtual void setLabelShown(bool shown) = 0;
    virtual void setLabel(const std::string& text) = 0;
    /// A text centred over the picture.
    virtual std::optional<std::string> noticeText() const = 0;
    virtual void setNotice(const std::optional<std::string>& text) = 0;
    /// While covered the picture is black, whatever the blank commands say.
    virtual bool covered() const = 0;
    virtual void setCovered(bool covered) = 0;

    virtual std::vector<ActionItem> sizeMenu() = 0;
};

} // namespace qm
