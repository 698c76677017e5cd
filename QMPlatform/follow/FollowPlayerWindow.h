/*
 * Implements PictureWindow with a player it is given and a panel of its own. Playback state is
 * read from the player, while the look of the panel is kept in fields that last while it is
 * hidden. Until the first show() there is no panel, and questions about it answer false or an
 * empty rectangle.
 */
#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMHost/Player.h"
#include "QMPlatform/follow/PictureWindow.h"
#include "QMPlatform/follow/WindowServices.h"

#include <array>
#include <memory>

namespace qm {

/// The picture as a real window. The panel is made when it is first shown, and then kept.
class FollowPlayerWindow final : public PictureWindow {
public:
    /// The player is this window's alone.
    FollowPlayerWindow(const WindowServices& services, host::Player& player);
    // Defined in the .cpp because destroying the unique_ptr needs the complete Window.
    ~FollowPlayerWindow() override;

    void load(const Path& movie) override;
    void unload() override;
    std::optional<Path> movie() const override { return movie_; }
    void apply(const PlayerCommands& commands) override;
    PlayerSnapshot snapshot() const override { return {player.time(), player.rate()}; }

    void show(const BottomLeftRect& frame, VideoPlacement placement) override;
    void reveal(VideoPlacement placement) override;
    void setPlacement(VideoPlacement placement) override;
    void hide() override;
    void conceal() override;
    void bringToThisDesktop() override;
    bool isVisible() const override;
    // Narrower than isVisible(): false while the panel shows on another desktop.
    bool onScreenHere() const override;
    BottomLeftRect frame() const override;
    bool userMovePending() const override;

    bool everyDesktop() const override { return everyDesktop_; }
    void setEveryDesktop(bool everyDesktop) override;
    double border() const override { return border_; }
    void setBorder(double border) override;
    void setBorderColor(BorderColor color) override;
    bool labelShown() const override { return labelShown_; }
    void setLabelShown(bool shown) override;
    void setLabel(const std::string& text) override;
    std::optional<std::string> noticeText() const override { return noticeText_; }
    void setNotice(const std::optional<std::string>& text) override;
    bool covered() const override { return covered_; }
    void setCovered(bool covered) override;

    std::vector<ActionItem> sizeMenu() override;

private:
    struct Window;

    void makeWindow();
    void applySettings();
    void seek(double to);
    void pictureChanged();
    std::vector<ActionItem> barItems();
    std::vector<ActionItem> sizeItems(const std::array<const char*, 5>& titles);

    const WindowServices services;
    host::Player& player;
    // Null until makeWindow(); code that reaches for the panel has to test it.
    std::unique_ptr<Window> window;
    // The movie asked for, whether or not the player has managed to load it.
    std::optional<Path> movie_;

    VideoPlacement placement = VideoPlacement::front;
    bool everyDesktop_ = false;
    double border_ = 4;
    bool labelShown_ = true;
    std::optional<std::string> noticeText_;
    // Set by BlankCommand alone, and separate from covered_ so that ending one does not undo the
    // other.
    bool blanked = false;
    bool covered_ = false;
    // Kept last, so that it is destroyed before the fields that the guarded callbacks use.
    Lifetime lifetime;
};

} // namespace qm
