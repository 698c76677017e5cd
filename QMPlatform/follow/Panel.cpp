#include "QMPlatform/follow/Panel.h"

#include "QMCore/support/Collections.h"
#include "QMPlatform/follow/Drawing.h"

#include <QCloseEvent>
#include <QWindow>

namespace qm {
namespace {

constexpr std::size_t mostReportsOnTheirWay = 64;
/// How long after a request the window manager may still answer it.
constexpr double answerSeconds = 1;

} // namespace

Panel::Panel(const WindowServices& services)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      services(services) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_MacAlwaysShowToolWindow);
}

Panel::~Panel() {
    services.floating.forget(number);
}

BottomLeftRect Panel::frame() const {
    return Drawing::fromQt(placed, services.desktop.firstScreenHeight());
}

void Panel::setFrameQuietly(const BottomLeftRect& frame) {
    const QRect wanted = Drawing::toQt(frame, services.desktop.firstScreenHeight());
    if (wanted == placed)
        return;
    placed = wanted;
    recentlySet.push_back(wanted);
    if (recentlySet.size() > mostReportsOnTheirWay)
        recentlySet.pop_front();
    lastRequestAt = services.clock.uptime();
    setGeometry(wanted);
}

void Panel::arrange(host::WindowLevel level, host::WindowBehavior behavior) {
    if (number != 0 && level == level_ && behavior == behavior_)
        return;
    level_ = level;
    behavior_ = behavior;
    number = static_cast<host::WindowNumber>(winId());
    services.floating.arrange(number, level, behavior);
}

void Panel::orderFront() {
    if (!isVisible()) {
        lastRequestAt = services.clock.uptime();
        setGeometry(placed);
        show();
    }
    services.floating.orderFront(number);
}

bool Panel::isOnScreen() const {
    return isVisible() && services.desktop.onScreenWindow(number).has_value();
}

bool Panel::event(QEvent* event) {
    // The first paint tells where the window manager has put it in the end.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Paint)
        noteReportedGeometry();
    return QWidget::event(event);
}

/// Only its owner takes it off the screen.
void Panel::closeEvent(QCloseEvent* event) {
    event->setAccepted(!event->spontaneous());
}

/// A late report can pair the size of one change with the place of another.
bool Panel::echoesOwnChange(const QRect& reported) const {
    return firstWhere(recentlySet, [&](const QRect& set) { return set.topLeft() == reported.topLeft(); }) &&
           firstWhere(recentlySet, [&](const QRect& set) { return set.size() == reported.size(); });
}

/// The window manager answers a request at the place asked for, perhaps with a size of its own; and coming onto the
/// screen the window may be reported for a moment at the screen's corner, or where the window manager's frame would
/// put it there, which are places within the frame and not on the screen. Anywhere else is a move by the window
/// manager's keys or menu, however soon after the request it comes.
bool Panel::answersRequest(const QRect& reported) const {
    if (services.clock.uptime() - lastRequestAt >= answerSeconds)
        return false;
    const QMargins frame = windowHandle()->frameMargins();
    const QPoint place = reported.topLeft();
    return place == QPoint(0, 0) || place == QPoint(frame.left(), frame.top()) ||
           firstWhere(recentlySet, [&](const QRect& set) { return set.topLeft() == place; });
}

void Panel::noteReportedGeometry() {
    // On its way to the screen it passes through places that mean nothing, such as the screen's corner.
    if (!isVisible() || !windowHandle()->isExposed())
        return;
    const QRect reported = geometry();
    if (!recentlySet.empty() && reported == recentlySet.back())
        placed = reported;
    if (reported == placed || echoesOwnChange(reported))
        return;
    placed = reported;
    if (answersRequest(reported))
        return;
    recentlySet.clear();
    if (onMovedFromOutside)
        onMovedFromOutside();
}

} // namespace qm
