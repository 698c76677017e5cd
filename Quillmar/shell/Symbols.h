#pragma once

#include <QIcon>

#include <functional>

namespace qm {

enum class Symbol {
    film,
    filmFill,
    filmStack,
    pauseRectangle,
    exclamationmarkTriangle,
    checkmark,
    /// The tick is white.
    checkmarkCircleFill,
    circle,
    chevronRight,
    chevronUpChevronDown,
    gearshape,
    keyboard,
    infoCircle,
    recordCircle,
    /// The cross is cut out.
    xmarkCircleFill
};

/// Our own small pictures. They are drawn anew for every size, so they are sharp on any screen.
namespace Symbols {

using Drawing = std::function<void(QPainter& painter, const QRectF& area)>;

/// In the largest square in the middle of the area. The shapes fall on whole pixels at 18 points.
void draw(QPainter& painter, Symbol symbol, const QRectF& area, const QColor& color);
/// An icon that calls the drawing whenever it is painted or turned into a pixmap.
QIcon icon(Drawing drawing);
QIcon applicationIcon();

} // namespace Symbols

} // namespace qm
