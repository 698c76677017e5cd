/*
 * Turns pointer events on the picture into drags, fills and menus, and decides when the size bar
 * and grip show. An event filter sees the view's events first and passes drags to the mover, while
 * plain motion keeps the controls showing. The idle timer doubles as the record of that: it is
 * pending while they show, and when it runs out checkIdle() either hides them or arms it again.
 */
#include "QMPlatform/follow/PictureControls.h"

#include "QMPlatform/follow/Drawing.h"
#include "QMPlatform/follow/PictureView.h"

#include <QMenu>
#include <QMouseEvent>

namespace qm {
namespace {

constexpr double idleSeconds = 2.5;

// An empty edge equals none of the four, so the middle of the picture gets the arrow.
Qt::CursorShape cursorFor(std::optional<PictureGeometry::Edge> edge) {
    using enum PictureGeometry::Edge;
    if (edge == left || edge == right)
        return Qt::SizeHorCursor;
    return edge == top || edge == bottom ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

} // namespace

PictureControls::PictureControls(const WindowServices& services, PictureView& view, PictureMover& mover, Items items)
    : services(services), view(view), mover(mover), items(std::move(items)) {
    view.installEventFilter(this);
}

void PictureControls::showControls(bool show) {
    // pointer() takes a pending timer to mean that the controls show, so hiding them must leave
    // none behind.
    idle.cancel();
    // Rows are fetched afresh when a hidden bar is about to show, which brings the anchor row's
    // enabled state up to date; a bar that shows already keeps its rows.
    if (show && view.bar.isHidden()) {
        view.bar.setItems(items.barItems());
        view.layoutContents();
    }
    view.grip.setVisible(show);
    // On a picture too small for the bar, the grip shows alone.
    view.bar.setVisible(show && view.hasRoomForBar());
    if (show) {
        lastMove = services.clock.uptime();
        armIdle(idleSeconds);
    }
}

// Returning true keeps an event from the view's own handlers. Enter and Leave are acted on and
// still passed on.
bool PictureControls::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        showControls(true);
        break;
    case QEvent::Leave:
        showControls(false);
        view.unsetCursor();
        break;
    case QEvent::MouseMove:
        mouseMoved(*static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
    // Qt sends this in place of the second press, so it has to start a drag on an edge as a press
    // does.
    case QEvent::MouseButtonDblClick:
        mouseDown(*static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            mover.endDrag();
        return true;
    case QEvent::ContextMenu:
        contextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        break;
    }
    return false;
}

void PictureControls::mouseMoved(const QMouseEvent& event) {
    // The release goes missing when something else takes the pointer.
    if (!event.buttons().testFlag(Qt::LeftButton))
        mover.endDrag();
    if (mover.isDragging())
        mover.dragTo(onScreen(event));
    else
        pointer(event.position());
}

void PictureControls::pointer(QPointF point) {
    // A move only notes the time and leaves the timer running; checkIdle() works out what remains.
    if (idle)
        lastMove = services.clock.uptime();
    else
        showControls(true);
    if (const Qt::CursorShape shape = cursorFor(edgeAt(point)); shape != view.cursor().shape())
        view.setCursor(shape);
}

void PictureControls::mouseDown(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton)
        return;
    const std::optional<PictureGeometry::Edge> edge = edgeAt(event.position());
    if (!edge && event.type() == QEvent::MouseButtonDblClick) {
        // The first press of the pair began a drag, which must not go on from the old frame once
        // the fill changes it.
        mover.endDrag();
        mover.toggleFill();
    } else {
        mover.beginDrag(onScreen(event), edge);
    }
}

void PictureControls::contextMenu(QPoint onScreen) {
    // A menu would open underneath a picture that is in front of everything.
    if (view.level() == PictureWindow::level(VideoPlacement::front))
        return showControls(true);

    auto* menu = new QMenu(&view);
    // popup() returns at once, so the menu has to outlive this call and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ActionItem& item : items.sizeMenu()) {
        if (item.followsSeparator)
            menu->addSeparator();
        menu->addAction(QString::fromStdString(item.title), item.run)->setEnabled(item.enabled);
    }
    menu->popup(onScreen);
}

void PictureControls::armIdle(double seconds) {
    idle = services.main.after(seconds, [this] { checkIdle(); });
}

void PictureControls::checkIdle() {
    const double now = services.clock.uptime();
    // With controls shown at 10 s and a last move at 11.5 s, the check at 12.5 s finds 14 s due
    // and arms the timer for another 1.5 s.
    if (const double due = lastMove + idleSeconds; now < due)
        armIdle(due - now);
    else if (pointerIsOnBar())
        armIdle(idleSeconds);
    else
        showControls(false);
}

bool PictureControls::pointerIsOnBar() const {
    // No event is at hand when the timer runs out, so the position is asked for.
    const TopLeftPoint pointer = services.input.pointer();
    return view.bar.isVisible() &&
           QRectF(view.bar.rect()).contains(view.bar.mapFromGlobal(QPointF(pointer.x, pointer.y)));
}

/// By the middle of the pixel under the pointer, so that the bands are equally wide on all sides.
std::optional<PictureGeometry::Edge> PictureControls::edgeAt(QPointF point) const {
    const Size size{static_cast<double>(view.width()), static_cast<double>(view.height())};
    // At a ratio of 2 this is 0.25. In a view 400 wide the first pixel's middle is then at 0.25
    // and the last one's at 399.75, equally far from their sides.
    const double halfPixel = 0.5 / view.devicePixelRatio();
    return PictureGeometry::edge(Drawing::fromQt(point + QPointF(halfPixel, halfPixel), size.height), size);
}

BottomLeftPoint PictureControls::onScreen(const QMouseEvent& event) const {
    // The same screen height as in Panel::frame(), so that pointer and frame are measured from one
    // origin.
    return Drawing::fromQt(event.globalPosition(), services.desktop.firstScreenHeight());
}

} // namespace qm
