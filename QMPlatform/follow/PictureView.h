#pragma once

#include "QMCore/follow/BorderColor.h"
#include "QMHost/Player.h"
#include "QMPlatform/follow/Panel.h"
#include "QMPlatform/follow/PictureOverlays.h"
#include "QMPlatform/follow/SizeBar.h"

namespace qm {

/// The picture window's panel: the player's picture within a border, and the things that lie over it.
class PictureView final : public Panel {
public:
    Caption label;
    Caption notice;
    GripView grip;
    SizeBar bar;

    PictureView(const WindowServices& services, host::Player& player);

    void setBorder(double border);
    void setBorderColor(BorderColor color);
    /// Black in place of the picture.
    void setPictureHidden(bool hidden);
    /// While the picture plays, it shows with the next frame, which halves the paints.
    void setLabel(const std::string& text);
    void setNotice(const std::optional<std::string>& text);
    /// Paints the player's new picture before it returns.
    void showPicture();

    void layoutContents();
    bool hasRoomForBar() const;

private:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    void layoutLabel();
    void layoutNotice();
    void place(QWidget& widget, const BottomLeftRect& frame);
    void updateWatched();
    /// In the screen's pixels, not in points.
    QRect pictureArea() const;
    QRect pictureTarget(const QRect& area) const;
    bool putPicture();
    std::optional<host::Picture> labelStrip(const host::Picture& picture, const QRect& target, const QRect& area);
    QRect drawPicture(QPainter& painter, const QRect& area) const;

    host::Player& player;
    double border = 0;
    BorderColor borderColor = BorderColor::plain();
    bool pictureHidden = false;
    /// The window's store holds an older picture than the one put on the screen.
    bool storeIsBehind = false;
};

} // namespace qm
