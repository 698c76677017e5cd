/*
 * Shows the player's picture inside a border, with the label, notice, grip and size bar laid over
 * it. A new picture takes one of two ways to the screen: showPicture() first tries putPicture(),
 * which hands the pixels to the floating service, and falls back to a repaint through
 * paintEvent(). After the direct way the window's store is out of date, which storeIsBehind
 * records until the next expose. The overlays are laid out in points from the bottom left, while
 * the picture is placed in the screen's pixels from the top left.
 */
#include "QMPlatform/follow/PictureView.h"

#include "QMCore/follow/PictureGeometry.h"
#include "QMPlatform/follow/Drawing.h"

#include <QFontDatabase>
#include <QPainter>
#include <QWindow>

#include <cmath>
#include <cstring>

namespace qm {
namespace {

/// The least room beside the size bar, both sides together.
constexpr int barClearance = 40;

host::PixelSize pixelSize(QSize size) {
    return {size.width(), size.height()};
}

host::PixelRect pixelRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

void fill(QPainter& painter, const QRegion& region, const QColor& color) {
    for (const QRect& part : region)
        painter.fillRect(part, color);
}

} // namespace

PictureView::PictureView(const WindowServices& services, host::Player& player)
    : Panel(services), label(this, 0.55F, Qt::AlignVCenter | Qt::TextSingleLine),
      notice(this, 0.7F, Qt::AlignHCenter | Qt::TextWordWrap), grip(this), bar(this), player(player) {
    setWindowTitle("Quillmar Picture");
    // Qt then clears nothing before a paint, so paintEvent() has to cover the whole widget itself:
    // picture, black and border.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    label.setText("Quillmar");
    notice.hide();
    grip.hide();
    bar.hide();
}

// The border narrows the picture's area and shifts the grip and the bar, so a new width needs a
// new layout as well as a paint. A new colour needs only the paint.
void PictureView::setBorder(double width) {
    if (std::exchange(border, width) == width)
        return;
    layoutContents();
    update();
}

void PictureView::setBorderColor(BorderColor color) {
    if (std::exchange(borderColor, color) != color)
        update();
}

void PictureView::setPictureHidden(bool hidden) {
    if (std::exchange(pictureHidden, hidden) == hidden)
        return;
    updateWatched();
    update();
}

void PictureView::setLabel(const std::string& text) {
    // The words set for the next paint ask for no paint of their own; the next showPicture() takes
    // them along. With the picture hidden showPicture() does nothing, so the label must then ask
    // for itself.
    if (player.rate() > 0 && !pictureHidden)
        label.setTextForNextPaint(QString::fromStdString(text));
    else
        label.setText(QString::fromStdString(text));
}

void PictureView::setNotice(const std::optional<std::string>& text) {
    notice.setText(QString::fromStdString(text.value_or("")));
    // Shown or hidden before the layout, because layoutNotice() skips a hidden notice. An empty
    // text still counts as a notice; only nullopt hides it.
    notice.setVisible(text.has_value());
    layoutContents();
}

void PictureView::showPicture() {
    if (!pictureHidden && !putPicture())
        repaint();
}

// The frames count from the bottom left: the grip sits one point inside the border at the bottom
// right, the bar 8 points below the top border. A bar without room is hidden here, but more room
// doesn't show it again here.
void PictureView::layoutContents() {
    player.setViewport(pixelSize(pictureArea().size()));
    layoutLabel();
    place(grip, {width() - border - 16, border + 1, 15, 15});
    layoutNotice();
    const QSizeF size = bar.size();
    place(bar, {std::round((width() - size.width()) / 2), height() - border - 8 - size.height(), size.width(),
                size.height()});
    if (!hasRoomForBar())
        bar.hide();
}

bool PictureView::hasRoomForBar() const {
    return width() >= bar.width() + barClearance;
}

// The letters grow with the window: 11 points up to a width of 880, 16 at 1280, where the label is
// 27 high. The label keeps 8 points free on both sides and leaves the grip's width at the right.
void PictureView::layoutLabel() {
    const double size = std::round(std::max(width() / 80.0, 11.0));
    label.setFont(Drawing::sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, QFont::DemiBold));
    place(label, {8, 8, std::max(width() - 16 - PictureGeometry::grip, 0.0), std::max(std::round(1.7 * size), 18.0)});
}

void PictureView::layoutNotice() {
    // isHidden() tells only of a notice hidden on purpose, so one that is set before the window
    // shows is laid out too.
    if (notice.isHidden())
        return;
    // The font comes before heightForWidth(), which measures with it. The notice is at most 720
    // wide: a window of 1000 gives 720, one of 500 gives 460.
    notice.setFont(Drawing::systemFont(std::round(std::max(width() / 55.0, 12.0)), QFont::DemiBold));
    const int wide = std::clamp(width() - 40, 0, 720);
    const QSizeF size(wide, std::min(notice.heightForWidth(wide), std::max(height() - 24, 0)));
    place(notice, {std::round((width() - size.width()) / 2), std::round((height() - size.height()) / 2), size.width(),
                   size.height()});
}

void PictureView::place(QWidget& widget, const BottomLeftRect& frame) {
    widget.setGeometry(Drawing::toQt(frame, height()));
}

void PictureView::paintEvent(QPaintEvent*) {
    const QRect area = pictureArea();
    // The window may have come onto a screen of another scale.
    player.setViewport(pixelSize(area.size()));

    // Each pixel is painted once, and the picture's go across one for one.
    QPainter painter(this);
    const double scale = devicePixelRatio();
    // From here on one unit of the painter is one pixel of the screen, as pictureArea() and
    // pictureTarget() count them.
    painter.scale(1 / scale, 1 / scale);
    const QRect drawn = drawPicture(painter, area);
    fill(painter, QRegion(area) - drawn, Qt::black);
    fill(painter, QRegion(QRectF({}, size().toSizeF() * scale).toAlignedRect()) - area,
         QColor::fromRgbF(static_cast<float>(borderColor.red), static_cast<float>(borderColor.green),
                          static_cast<float>(borderColor.blue)));
}

// The border is rounded to whole pixels. At a scale of 1.5, a window of 640 by 360 with a border
// of 2 has 960 by 540 pixels, of which 954 by 534 are left, starting at 3, 3.
QRect PictureView::pictureArea() const {
    const int inset = qRound(border * devicePixelRatio());
    return QRect({}, size() * devicePixelRatio()).adjusted(inset, inset, -inset, -inset);
}

// Centres the fitted picture. An odd pixel left over goes to the right or the bottom: of 5 spare
// pixels, 2 lie at the left and 3 at the right.
QRect PictureView::pictureTarget(const QRect& area) const {
    const host::PixelSize fit = host::fitted(player.presentationSize().value_or(Size{}), pixelSize(area.size()));
    return {area.x() + (area.width() - fit.width) / 2, area.y() + (area.height() - fit.height) / 2, fit.width,
            fit.height};
}

/// Straight from the player's memory onto the screen, which spares a copy of each picture into the window's store. The
/// label goes with it, laid over its own strip of the picture; what else lies over the picture is painted as usual, the
/// picture beneath it included.
bool PictureView::putPicture() {
    // Returns false when the picture has to be painted the usual way: when it is turned, when the
    // widget has no native window or isn't visible, when the sizes differ, or when the service
    // refuses. internalWinId() is used since winId() would create a window.
    const host::Picture* picture = player.picture();
    const WId window = internalWinId();
    if (!picture || picture->quarterTurns != 0 || window == 0 || !isVisible())
        return false;
    const QRect target = pictureTarget(pictureArea());
    // The pixels go across unscaled, so the picture must be exactly as large as its target. Until
    // it is, drawPicture() stretches it.
    if (target.size() != QSize(picture->size.width, picture->size.height))
        return false;
    const double scale = devicePixelRatio();
    const auto inPixels = [scale](const QRect& area) {
        // Rounded outwards, so that a pixel covered only in part counts as covered. At a scale of
        // 1.5, points 5 to 8 become pixels 7 to 12.
        return QRectF(area.topLeft().toPointF() * scale, area.size().toSizeF() * scale).toAlignedRect();
    };
    QRegion others;
    for (const QObject* child : children())
        if (const auto* widget = qobject_cast<const QWidget*>(child);
            widget && widget != &label && widget->isVisible() && !widget->isWindow())
            others += widget->geometry();
    std::optional<host::Picture> strip;
    const QRect labelArea = inPixels(label.geometry()) & target;
    if (label.isVisible() && !labelArea.isEmpty()) {
        // The strip holds only the picture and the label. If another overlay touches the label,
        // the label is painted with the others instead.
        if (!others.intersects(label.geometry()))
            strip = labelStrip(*picture, target, labelArea);
        if (!strip)
            others += label.geometry();
    }
    QRegion covered;
    for (const QRect& part : others)
        covered += inPixels(part);
    covered &= target;
    std::vector<host::PixelRect> parts;
    // The three kinds of area stay apart: the bare picture is put here, the label's strip is put
    // by itself, and the covered rest is left to the repaint below.
    for (const QRect& part : QRegion(target) - covered - (strip ? QRegion(labelArea) : QRegion()))
        parts.push_back(pixelRect(part));
    const auto number = static_cast<host::WindowNumber>(window);
    if (!services.floating.putPicture(number, *picture, pixelRect(target), parts))
        return false;
    // The picture around the label is on the screen by now, so a strip that fails is only added to
    // what is repainted.
    if (strip && !services.floating.putPicture(number, *strip, pixelRect(labelArea), {pixelRect(labelArea)}))
        covered += labelArea;
    storeIsBehind = true;
    QRegion over;
    // Back to points for repaint(), again rounded outwards so that no covered pixel is missed. The
    // neighbouring pixels this adds are painted with the same picture.
    for (const QRect& part : covered)
        over += QRectF(part.topLeft().toPointF() / scale, part.size().toSizeF() / scale).toAlignedRect();
    if (!over.isEmpty())
        repaint(over);
    return true;
}

/// The picture's pixels within the area, with the label laid over them as Qt would paint it.
std::optional<host::Picture> PictureView::labelStrip(const host::Picture& picture, const QRect& target,
                                                     const QRect& area) {
    const QImage& words = label.image();
    const QPoint wordsAt = (label.pos().toPointF() * devicePixelRatio()).toPoint();
    return services.floating.makePicture({area.width(), area.height()}, [&](std::uint8_t* pixels, int bytesPerRow) {
        // The area must lie within the target, which putPicture() ensures by intersecting them;
        // otherwise this would point outside the picture. A strip 9 pixels right of and 500 below
        // the target's corner starts 500 rows and 36 bytes in.
        const std::uint8_t* from = picture.pixels.get() + std::ptrdiff_t{area.y() - target.y()} * picture.bytesPerRow +
                                   std::ptrdiff_t{area.x() - target.x()} * 4;
        // Row by row, because the two pictures may have rows of different length in memory.
        for (int row = 0; row < area.height(); ++row)
            std::memcpy(pixels + std::ptrdiff_t{row} * bytesPerRow, from + std::ptrdiff_t{row} * picture.bytesPerRow,
                        std::size_t{4} * area.width());
        // This image wraps the new picture's own memory, so the painter writes the label straight
        // into it.
        QImage strip(pixels, area.width(), area.height(), bytesPerRow, QImage::Format_RGB32);
        QPainter painter(&strip);
        const QRect source(area.topLeft() - wordsAt, area.size());
        painter.drawImage(QRect({}, area.size()), words, source);
    });
}

/// During a resize the picture at hand is stretched until the player has made one that fits.
QRect PictureView::drawPicture(QPainter& painter, const QRect& area) const {
    const host::Picture* picture = player.picture();
    // An empty rectangle makes paintEvent() fill the whole area with black.
    if (pictureHidden || !picture)
        return {};
    const QRect target = pictureTarget(area);
    const QImage image(picture->pixels.get(), picture->size.width, picture->size.height, picture->bytesPerRow,
                       QImage::Format_RGB32);
    painter.drawImage(target, image.transformed(QTransform().rotate(90 * picture->quarterTurns)));
    return target;
}

void PictureView::resizeEvent(QResizeEvent*) {
    layoutContents();
}

void PictureView::showEvent(QShowEvent*) {
    // The native window exists by the time of this event. Installing the same filter again at a
    // later show doesn't make it run twice.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    updateWatched();
}

/// The window's store may hold an older picture than the screen, and would bring it back where the window is uncovered.
bool PictureView::eventFilter(QObject*, QEvent* event) {
    // One full paint brings the store up to date, so the flag is cleared at once. The event itself
    // is passed on.
    if (event->type() == QEvent::Expose && std::exchange(storeIsBehind, false))
        update();
    return false;
}

void PictureView::hideEvent(QHideEvent*) {
    updateWatched();
}

void PictureView::updateWatched() {
    player.setWatched(isVisible() && !pictureHidden);
}

} // namespace qm
