#pragma once

#include "QMCore/support/Geometry.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>

/// What the floating windows share in drawing themselves.
namespace qm::Drawing {

inline QColor white(float alpha) {
    return QColor::fromRgbF(1, 1, 1, alpha);
}

inline QColor black(float alpha) {
    return QColor::fromRgbF(0, 0, 0, alpha);
}

inline QPen roundStroke(const QColor& color, double width) {
    return {color, width, Qt::SolidLine, Qt::RoundCap};
}

/// Sized in the points of window geometry, whatever resolution the screen claims.
inline QFont sized(QFont font, double points, QFont::Weight weight) {
    font.setPixelSize(qRound(points));
    font.setWeight(weight);
    return font;
}

inline QFont systemFont(double points, QFont::Weight weight) {
    return sized(QFont(), points, weight);
}

/// A rectangle measured from the bottom of a screen or view of this height, as Qt measures it.
inline QRect toQt(const BottomLeftRect& rect, double height) {
    const TopLeftRect turned = flipped(rect, height);
    return {qRound(turned.x), qRound(turned.y), qRound(turned.width), qRound(turned.height)};
}

inline BottomLeftRect fromQt(const QRectF& rect, double height) {
    return flipped(TopLeftRect{rect.x(), rect.y(), rect.width(), rect.height()}, height);
}

inline BottomLeftPoint fromQt(QPointF point, double height) {
    return flipped(TopLeftPoint{point.x(), point.y()}, height);
}

} // namespace qm::Drawing
