/*
 * Draws small pictures from coordinates in a fixed square and wraps them as icons. drawInSquare
 * fits that square into the target area and saves and restores the painter around the shapes, so
 * the shape functions may leave their own pen and brush behind. draw() paints one symbol directly,
 * while icon() puts a drawing function into an icon engine, which calls it again for each paint or
 * pixmap. applicationIcon() takes the second way, with colours of its own.
 */
#include "Quillmar/shell/Symbols.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace qm::Symbols {
namespace {

/// The shapes below lie in a square of this side.
constexpr double side = 18;
constexpr QPointF middle{side / 2, side / 2};

/// Holes are made by the odd-even rule: whatever is added within a filled part is cut out of it.
QPainterPath filmStrip(const QRectF& body, bool solidFrames) {
    QPainterPath path;
    path.addRoundedRect(body, 2, 2);
    // Holes are 2 high and start every 3, and the condition keeps a margin below the last one. A
    // body 13 high gets rows at 1, 4, 7 and 10, the last ending at 12; one 10 high gets rows at 1,
    // 4 and 7.
    for (int row = 1; row + 2 < body.height(); row += 3)
        for (const double x : {body.left() + 1, body.right() - 3})
            path.addRoundedRect({x, body.top() + row, 2, 2}, 0.6, 0.6);
    const QRectF frames = body.adjusted(4, 1, -4, -1);
    // Half of what is left once a gap of 1 is taken off. A body 13 high has 11 for the frames, so
    // 5 each; one 10 high has 8, so 3.5 each, which is below 4 and gives a single window instead
    // of two.
    const double frameHeight = (frames.height() - 1) / 2;
    if (solidFrames) {
        // Cuts out only the gap between the two frames, so the frames themselves stay filled.
        path.addRoundedRect({frames.left(), frames.top() + frameHeight, frames.width(), 1}, 0.5, 0.5);
    } else if (frameHeight < 4) {
        path.addRoundedRect(frames, 0.6, 0.6);
    } else {
        path.addRoundedRect({frames.left(), frames.top(), frames.width(), frameHeight}, 0.6, 0.6);
        path.addRoundedRect({frames.left(), frames.bottom() - frameHeight, frames.width(), frameHeight}, 0.6, 0.6);
    }
    return path;
}

// The pen stays set afterwards. Several callers count on that for the ellipse, rectangle or dot
// that they draw next.
void stroke(QPainter& painter, const QList<QPointF>& points, const QColor& color, double width) {
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF(points));
}

void drawGear(QPainter& painter, const QColor& color) {
    constexpr int teeth = 8;
    QPolygonF outline;
    // The last round, at 360 degrees, repeats the first tooth, because a polyline doesn't join its
    // end to its start. Each tooth takes 30 of its 45 degrees at the foot and narrows to 18 at the
    // tip.
    for (int tooth = 0; tooth <= teeth; ++tooth)
        for (const auto& [radius, degrees] : {std::pair{5.8, -15}, {7.7, -9}, {7.7, 9}, {5.8, 15}})
            outline << middle + QLineF::fromPolar(radius, 360.0 * tooth / teeth + degrees).p2();
    stroke(painter, outline, color, 1.15);
    painter.drawEllipse(middle, 2.4, 2.4);
}

void drawKeyboard(QPainter& painter, const QColor& color) {
    stroke(painter, {{5.5, 11.8}, {12.5, 11.8}}, color, 1.2);
    painter.drawRoundedRect(QRectF(0.6, 3.4, 16.8, 11.2), 2, 2);
    for (int column = 0; column < 5; ++column)
        for (const double y : {5.6, 8.2})
            painter.fillRect(QRectF(3.1 + 2.6 * column, y, 1.4, 1.4), color);
}

QPainterPath crossedDisc() {
    QPainterPath disc;
    disc.addEllipse(middle, 8.5, 8.5);
    QPainterPath cross;
    cross.addPolygon(QList<QPointF>{{6, 6}, {12, 12}});
    cross.addPolygon(QList<QPointF>{{12, 6}, {6, 12}});
    // simplified() merges the two bars into one outline. Left apart, they would overlap in the
    // middle of the disc, where the odd-even rule would count three layers and fill the centre of
    // the cross again.
    disc.addPath(
        QPainterPathStroker(QPen(Qt::black, 1.7, Qt::SolidLine, Qt::RoundCap)).createStroke(cross).simplified());
    return disc;
}

// Expects the painter as drawInSquare prepares it: in units of the square and without a brush, so
// that ellipses and rectangles come out as outlines unless a case sets a brush.
void drawShape(QPainter& painter, Symbol symbol, const QColor& color) {
    const QList<QPointF> tick{{5, 9.4}, {7.8, 12.4}, {13, 5.8}};
    switch (symbol) {
    case Symbol::film:
    case Symbol::filmFill:
        return painter.fillPath(filmStrip({1, 2, 16, 13}, symbol == Symbol::filmFill), color);
    case Symbol::filmStack:
        stroke(painter, {{5.5, 2.5}, {12.5, 2.5}}, color, 1);
        stroke(painter, {{3.5, 4.5}, {14.5, 4.5}}, color, 1);
        return painter.fillPath(filmStrip({1, 6, 16, 10}, false), color);
    case Symbol::pauseRectangle:
        stroke(painter, {{7, 6.8}, {7, 11.2}}, color, 2);
        stroke(painter, {{11, 6.8}, {11, 11.2}}, color, 2);
        painter.setPen(QPen(color, 1.2));
        return painter.drawRoundedRect(QRectF(1.6, 3.6, 14.8, 10.8), 2, 2);
    case Symbol::exclamationmarkTriangle:
        stroke(painter, {{9, 2.4}, {16.3, 15.3}, {1.7, 15.3}, {9, 2.4}}, color, 1.4);
        stroke(painter, {{9, 7.2}, {9, 10.2}}, color, 1.7);
        // A point takes the width and round cap of the pen that the stroke above left, which makes
        // it a round dot 1.7 across.
        return painter.drawPoint(QPointF(9, 12.8));
    case Symbol::checkmark:
        return stroke(painter, tick, color, 2);
    case Symbol::checkmarkCircleFill:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0.5, 0.5, 17, 17));
        return stroke(painter, tick, Qt::white, 1.7);
    case Symbol::circle:
        painter.setPen(QPen(color, 1.3));
        return painter.drawEllipse(QRectF(1.15, 1.15, 15.7, 15.7));
    case Symbol::chevronRight:
        return stroke(painter, {{7, 4.5}, {11.5, 9}, {7, 13.5}}, color, 1.9);
    case Symbol::chevronUpChevronDown:
        stroke(painter, {{5.5, 7}, {9, 3.5}, {12.5, 7}}, color, 1.9);
        return stroke(painter, {{5.5, 11}, {9, 14.5}, {12.5, 11}}, color, 1.9);
    case Symbol::gearshape:
        return drawGear(painter, color);
    case Symbol::keyboard:
        return drawKeyboard(painter, color);
    case Symbol::infoCircle:
        drawShape(painter, Symbol::circle, color);
        stroke(painter, {{9, 8.4}, {9, 12.8}}, color, 1.8);
        return painter.drawPoint(QPointF(9, 5.3));
    case Symbol::recordCircle:
        drawShape(painter, Symbol::circle, color);
        // Set only after the ring is drawn, or the ring would be filled too. The ring's pen still
        // outlines the dot, so it reaches 3.4 + 0.65 from the middle.
        painter.setBrush(color);
        return painter.drawEllipse(middle, 3.4, 3.4);
    case Symbol::xmarkCircleFill:
        return painter.fillPath(crossedDisc(), color);
    }
}

void drawInSquare(QPainter& painter, const QRectF& area, const std::function<void()>& shapes) {
    // The shorter side decides. An area of 36 by 24 gives a scale of 24 / 18, and the picture
    // covers the 24 by 24 in its middle.
    const double scale = std::min(area.width(), area.height()) / side;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // These apply to a point in reverse order: the square's middle moves to the origin, is scaled
    // there, and then moves to the middle of the area.
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-side / 2, -side / 2);
    shapes();
    painter.restore();
}

/// A frame of film that holds a waveform.
void drawApplicationShapes(QPainter& painter) {
    QLinearGradient dusk(0, 1, 0, 17);
    dusk.setColorAt(0, QColor(66, 84, 176));
    dusk.setColorAt(1, QColor(24, 28, 66));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dusk);
    painter.drawRoundedRect(QRectF(1, 1, 16, 16), 3.6, 3.6);
    painter.setBrush(QColor(255, 255, 255, 150));
    // The row runs from 3.6 to 13 + 1.4 = 14.4, which leaves 3.6 on both sides of the square.
    for (int hole = 0; hole < 5; ++hole)
        for (const double y : {2.9, 13.9})
            painter.drawRoundedRect(QRectF(3.6 + 2.35 * hole, y, 1.4, 1.2), 0.3, 0.3);
    double x = 4.2;
    // Seven bars from 4.2 to 13.8, so the fourth stands at 9, the middle. It is the only one above
    // 2.5 and so the only coloured one.
    for (const double level : {0.5, 1.5, 0.9, 2.9, 1.3, 2.0, 0.6}) {
        stroke(painter, {{x, 9 - level}, {x, 9 + level}}, level > 2.5 ? QColor(120, 224, 150) : Qt::white, 0.9);
        x += 1.6;
    }
}

// Mode and state are ignored, so a disabled or selected icon looks like a normal one.
class DrawingEngine final : public QIconEngine {
public:
    explicit DrawingEngine(Drawing drawing) : drawing(std::move(drawing)) {}

    QIconEngine* clone() const override { return new DrawingEngine(drawing); }
    void paint(QPainter* painter, const QRect& area, QIcon::Mode, QIcon::State) override { drawing(*painter, area); }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined, and the shapes don't cover all of it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawing(painter, pixmap.rect());
        return pixmap;
    }

private:
    Drawing drawing;
};

} // namespace

void draw(QPainter& painter, Symbol symbol, const QRectF& area, const QColor& color) {
    drawInSquare(painter, area, [&] { drawShape(painter, symbol, color); });
}

QIcon icon(Drawing drawing) {
    // The QIcon takes ownership of the engine.
    return QIcon(new DrawingEngine(std::move(drawing)));
}

QIcon applicationIcon() {
    return icon([](QPainter& painter, const QRectF& area) {
        drawInSquare(painter, area, [&] { drawApplicationShapes(painter); });
    });
}

} // namespace qm::Symbols
