#pragma once

#include "QMCore/follow/PictureGeometry.h"
#include "QMHost/Player.h"
#include "QMPlatform/follow/PictureWindow.h"
#include "QMPlatform/follow/WindowServices.h"

namespace qm {

class Panel;

/// Changes the picture's frame for the user, by a drag or a size choice, and tells the window's owner once when a
/// gesture has settled. The program's own changes pass through quietly.
class PictureMover {
public:
    PictureMover(const WindowServices& services, const PictureWindow& window, Panel& panel, const host::Player& player);

    /// The program's own placing, which also forgets a filled screen.
    void place(const BottomLeftRect& frame);

    /// Moves the window, or resizes it by an edge. The pointer is in screen coordinates.
    void beginDrag(BottomLeftPoint pointer, std::optional<PictureGeometry::Edge> edge);
    void dragTo(BottomLeftPoint pointer);
    void endDrag();
    bool isDragging() const { return drag.has_value(); }

    void applySize(PictureGeometry::Size size);
    void toggleFill();
    void backOverAnchor();

    bool isSettling() const { return static_cast<bool>(settle); }
    /// Drops a gesture that is under way or settling, unreported.
    void cancel();

private:
    struct Drag {
        BottomLeftRect from;
        BottomLeftPoint pointer;
        std::optional<PictureGeometry::Edge> edge;
        double aspect = 1;
    };
    struct Fill {
        BottomLeftRect beforeFill;
        BottomLeftRect filled;
    };

    void frameChanged();
    void userChanged();
    double aspect() const;
    Size normalSize() const;
    std::optional<host::Screen> screen() const;

    const WindowServices services;
    const PictureWindow& window;
    Panel& panel;
    const host::Player& player;
    std::optional<Drag> drag;
    std::optional<Fill> fill;
    host::Timer settle;
};

} // namespace qm
