#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMPlatform/follow/PictureMover.h"

#include <QObject>
#include <QPointF>

class QMouseEvent;

namespace qm {

class PictureView;

/// What the pointer does on the picture, and when the size bar and the grip show.
class PictureControls final : public QObject {
public:
    /// The rows of the size bar and of the size menu, as they are at the moment of asking.
    struct Items {
        std::function<std::vector<ActionItem>()> barItems;
        std::function<std::vector<ActionItem>()> sizeMenu;
    };

    PictureControls(const WindowServices& services, PictureView& view, PictureMover& mover, Items items);

    void showControls(bool show);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void pointer(QPointF point);
    void mouseMoved(const QMouseEvent& event);
    void mouseDown(const QMouseEvent& event);
    void contextMenu(QPoint onScreen);
    void armIdle(double seconds);
    void checkIdle();
    bool pointerIsOnBar() const;
    std::optional<PictureGeometry::Edge> edgeAt(QPointF point) const;
    BottomLeftPoint onScreen(const QMouseEvent& event) const;

    const WindowServices services;
    PictureView& view;
    PictureMover& mover;
    Items items;
    /// Pending for as long as the controls show.
    host::Timer idle;
    double lastMove = 0;
};

} // namespace qm
