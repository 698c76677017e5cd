#include "QMPlatform/follow/PictureOverlays.h"

#include "QMPlatform/follow/Drawing.h"

#include <QImage>
#include <QPainter>

namespace qm {
namespace {

constexpr QMargins textMargins(4, 0, 4, 0);
constexpr int ampleHeight = 10000;

} // namespace

Caption::Caption(QWidget* parent, float groundAlpha, int flags)
    : QWidget(parent), groundAlpha(groundAlpha), flags(flags) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Caption::setText(const QString& text) {
    text_ = text;
    if (text != madeText)
        update();
}

void Caption::setTextForNextPaint(const QString& text) {
    text_ = text;
}

int Caption::heightForWidth(int width) const {
    return fontMetrics().boundingRect(QRect(0, 0, width, ampleHeight) - textMargins, flags, text_).height();
}

const QImage& Caption::image() {
    const double scale = devicePixelRatio();
    const QSize pixels = (size().toSizeF() * scale).toSize();
    if (made.size() != pixels || made.devicePixelRatio() != scale || madeText != text_ || madeFont != font()) {
        made = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        made.setDevicePixelRatio(scale);
        made.fill(Qt::transparent);
        QPainter painter(&made);
        painter.fillRect(rect(), Drawing::black(groundAlpha));
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect() - textMargins, flags, text_);
        madeText = text_;
        madeFont = font();
    }
    return made;
}

/// Laying out its words takes longer than the rest of a picture's painting, and so is done only when they change.
void Caption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image());
}

GripView::GripView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Drawing::roundStroke(Drawing::white(0.75F), 1.5));
    painter.translate(width(), height());
    for (const double reach : {4.0, 8.5, 13.0})
        painter.drawLine(QPointF(-reach, -1.5), QPointF(-1.5, -reach));
}

} // namespace qm
