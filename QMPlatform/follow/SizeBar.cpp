/*
 * Draws a row of titled choices and runs the action of the one that is pressed. New items are
 * measured into rectangles, and painting, hit tests and the button widgets all work from these, so
 * items, rects_ and presses share one index. An action may itself set new items, so each path to
 * one runs a copy of it.
 */
#include "QMPlatform/follow/SizeBar.h"

#include "QMPlatform/follow/Drawing.h"
#include "QMPlatform/follow/PictureOverlays.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace qm {
namespace {

constexpr int barHeight = 26;
/// On each side of a title, and at each end of the bar.
constexpr int pad = 10;
constexpr int endPad = 4;

} // namespace

SizeBar::SizeBar(QWidget* parent) : QWidget(parent) {
    setFont(Drawing::systemFont(12, QFont::Medium));
    setMouseTracking(true);
    resize(0, barHeight);
}

// The order counts: measure() fills the rectangles that makePresses() places its buttons by. The
// hot index is dropped first, since it could lie past the end of a shorter list.
void SizeBar::setItems(std::vector<Item> newItems) {
    items = std::move(newItems);
    hot.reset();
    measure();
    makePresses();
    update();
}

/// The old ones may be in the midst of a press that led to the new items.
void SizeBar::makePresses() {
    // The exchange empties the member before the loop, and deleteLater() leaves each widget alive
    // until control is back in the event loop.
    for (QWidget* press : std::exchange(presses, {}))
        press->deleteLater();
    for (std::size_t index = 0; index < items.size(); ++index) {
        auto* press = new PressTarget(this, QString::fromStdString(items[index].title));
        press->setGeometry(rects_[index]);
        press->setEnabled(items[index].enabled);
        press->show();
        connect(press, &QAbstractButton::clicked, [run = items[index].run] { run(); });
        presses.push_back(press);
    }
}

// Lays the items side by side without gaps. Titles 40 and 50.2 wide give widths of 60 and 71, at x
// = 4 and x = 64. The last rectangle then grows by 4 to end at 139, which is also the bar's width.
void SizeBar::measure() {
    const QFontMetricsF metrics(font());
    rects_.clear();
    int x = endPad;
    for (const Item& item : items) {
        const int width = 2 * pad + qCeil(metrics.horizontalAdvance(QString::fromStdString(item.title)));
        rects_.emplace_back(x, 0, width, barHeight);
        x += width;
    }
    if (!rects_.empty())
        rects_.back().adjust(0, 0, endPad, 0);
    resize(rects_.empty() ? 0 : x + endPad, barHeight);
}

void SizeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Drawing::black(0.65F));
    painter.drawRoundedRect(rect(), 7, 7);
    if (hot && items[*hot].enabled) {
        painter.setBrush(Drawing::white(0.2F));
        painter.drawRoundedRect(rects_[*hot].adjusted(1, 3, -1, -3), 5, 5);
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        painter.setPen(Drawing::white(items[index].enabled ? 0.95F : 0.35F));
        painter.drawText(rects_[index], Qt::AlignCenter, QString::fromStdString(items[index].title));
    }
}

void SizeBar::mouseMoveEvent(QMouseEvent* event) {
    setHot(itemAt(event->pos()));
    // The pointer is moving over the picture as well.
    event->ignore();
}

// A left press on a disabled item or beside the items does nothing, but it stays accepted, so it
// doesn't go on to the parent as other buttons' presses do.
void SizeBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    if (const auto index = itemAt(event->pos()); index && items[*index].enabled) {
        // The action may lead to new items.
        const auto run = items[*index].run;
        run();
    }
}

void SizeBar::leaveEvent(QEvent*) {
    setHot(std::nullopt);
}

std::optional<std::size_t> SizeBar::itemAt(QPoint point) const {
    for (std::size_t index = 0; index < rects_.size(); ++index)
        if (rects_[index].contains(point))
            return index;
    return std::nullopt;
}

// Repaints only on a change, as mouse moves come far more often than the pointer enters another
// item.
void SizeBar::setHot(std::optional<std::size_t> index) {
    if (std::exchange(hot, index) != index)
        update();
}

} // namespace qm
