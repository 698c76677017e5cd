/*
 * Tells where a widget is on the screen, and gives a single X11 window an owner's name of its own.
 */
#include "standins/common/Widgets.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <string>

namespace qm::standin {

TopLeftRect screenFrame(const QWidget& widget) {
    // A child's position is relative to its parent and must be mapped; a window's frame is already
    // in screen coordinates.
    const QRectF frame =
        widget.isWindow() ? widget.frameGeometry() : QRect(widget.mapToGlobal(QPoint()), widget.size());
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

void setOwnerName(QWidget& window, std::string_view name) {
    // Null on any platform but X11, such as "offscreen", where the name stays as it is.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    // WM_CLASS holds two strings, each ended by a zero byte: "Editor" makes 14 bytes.
    const std::string instanceAndClass = std::string(name) + '\0' + std::string(name) + '\0';
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, instanceAndClass.size(), instanceAndClass.data());
    xcb_flush(x11->connection());
}

} // namespace qm::standin
