/*
 * Shows a notice of a title and an optional second line in a floating window of its own, with a
 * close button if it is closable. The window is made at the first show() and then kept: later
 * calls change its texts, frame and level, and hide() only takes it off the screen. A click on the
 * button runs through Close::run to the banner's onClose.
 */
#include "QMPlatform/follow/ProxyWaitBanner.h"

#include "QMPlatform/follow/Drawing.h"
#include "QMPlatform/follow/Panel.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qm {
namespace {

constexpr double cornerRadius = 10;
constexpr double margin = 14;
constexpr double closeSize = 24;
/// What the close button takes from the texts' width.
constexpr double closeRoom = 28;

// Builds the rounded shape row by row, the bottom rows mirroring the top ones. The top row is 9
// into the corner, so 10 - sqrt(100 - 81) = 5.6 cuts 5 pixels from each end; the next cuts 4, and
// from the tenth row on nothing is cut. Rounding down keeps a pixel in doubt.
QRegion roundedRegion(QSize size) {
    QRegion region;
    for (int y = 0; y < size.height(); ++y) {
        const double intoCorner = std::max(cornerRadius - 1 - std::min(y, size.height() - 1 - y), 0.0);
        const auto cut =
            static_cast<int>(cornerRadius - std::sqrt(cornerRadius * cornerRadius - intoCorner * intoCorner));
        region += QRect(cut, y, size.width() - 2 * cut, 1);
    }
    return region;
}

/// A round button with a cross. The keyboard reaches it, and a screen reader presses it, as any button.
class Close final : public QAbstractButton {
public:
    std::function<void()> run;

    explicit Close(QWidget* parent) : QAbstractButton(parent) {
        setAccessibleName("Close");
        // The Tab key gives it the focus, a click doesn't.
        setFocusPolicy(Qt::TabFocus);
        connect(this, &QAbstractButton::clicked, [this] {
            if (run)
                run();
        });
    }

private:
    // The cross and its disc depend on whether the pointer is over the button, so both entering
    // and leaving need a paint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        const bool hot = underMouse() || hasFocus();
        if (hot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Drawing::white(0.18F));
            painter.drawEllipse(bounds.adjusted(1, 1, -1, -1));
        }
        // The ring marks the keyboard's focus, which the disc alone wouldn't tell from a hovering
        // pointer.
        if (hasFocus()) {
            painter.setPen(QPen(Drawing::white(0.95F), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(bounds.adjusted(1, 1, -1, -1));
        }
        constexpr double arm = 4.5;
        QPainterPath cross({-arm, -arm});
        cross.lineTo(arm, arm);
        cross.moveTo(-arm, arm);
        cross.lineTo(arm, -arm);
        painter.strokePath(cross.translated(bounds.center()),
                           Drawing::roundStroke(Drawing::white(hot ? 0.95F : 0.7F), 1.6));
    }
};

} // namespace

class ProxyWaitBanner::Window final : public Panel {
public:
    Close closeButton{this};

    explicit Window(const WindowServices& services) : Panel(services) {
        setWindowTitle("Quillmar Notice");
        setAttribute(Qt::WA_TranslucentBackground);
    }

    void setTexts(const QString& newTitle, const std::optional<QString>& newDetail) {
        // show() passes the texts at each call, so the same ones again cause no paint and no news
        // to a screen reader.
        if (newTitle == title && newDetail == detail)
            return;
        title = newTitle;
        detail = newDetail;
        setAccessibleName(title);
        setAccessibleDescription(detail.value_or(""));
        update();
    }

private:
    void resizeEvent(QResizeEvent*) override {
        const double middle = height() / 2.0;
        // The button keeps 8 points from the right edge and is centred in height: in a window 400
        // wide it spans 368 to 392.
        closeButton.setGeometry(
            Drawing::toQt({width() - 8 - closeSize, middle - closeSize / 2, closeSize, closeSize}, height()));
        // Without a compositor nothing is translucent, and the corners would be black.
        setMask(roundedRegion(size()));
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor systemOrange(255, 149, 0, 204);
        painter.setPen(QPen(systemOrange, 1));
        painter.setBrush(QColor::fromRgbF(0.08F, 0.08F, 0.08F, 0.88F));
        // Moved in by half the pen's width, so that the whole outline lies within the window.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);

        const double middle = height() / 2.0;
        painter.setPen(Drawing::white(0.95F));
        painter.setFont(Drawing::systemFont(13, QFont::DemiBold));
        // Heights count from the bottom. In a window 60 high, a title with a detail spans 31 to 49
        // and the detail 13 to 29; a title alone spans 21 to 39, in the middle.
        drawLine(painter, title, detail ? middle + 1 : middle - 9, 18);
        if (detail) {
            painter.setPen(Drawing::white(0.7F));
            painter.setFont(Drawing::systemFont(12, QFont::Normal));
            drawLine(painter, *detail, middle - 17, 16);
        }
    }

    void drawLine(QPainter& painter, const QString& text, double bottom, double lineHeight) const {
        // At a width of 400 the texts get 344 points beside the button and 372 without it.
        // isHidden() gives the right answer even before the window is on the screen.
        const double textWidth = width() - 2 * margin - (closeButton.isHidden() ? 0 : closeRoom);
        const QRect line = Drawing::toQt({margin, bottom, textWidth, lineHeight}, height());
        painter.drawText(line, Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, line.width()));
    }

    QString title;
    std::optional<QString> detail;
};

ProxyWaitBanner::ProxyWaitBanner(const WindowServices& services) : services(services) {}

// Defined here because destroying the window needs the complete Window class, which only this file
// has.
ProxyWaitBanner::~ProxyWaitBanner() = default;

void ProxyWaitBanner::show(const std::string& title, const std::optional<std::string>& detail,
                           const BottomLeftRect& frame, host::WindowLevel level, host::WindowBehavior behavior) {
    if (!window)
        make();
    window->setTexts(QString::fromStdString(title),
                     detail ? std::optional(QString::fromStdString(*detail)) : std::nullopt);
    window->setFrameQuietly(frame);
    window->arrange(level, behavior);
    // A banner that is showing already is updated where it is and not brought to the front again.
    if (!window->isVisible())
        window->orderFront();
}

void ProxyWaitBanner::hide() {
    if (window)
        window->hide();
}

bool ProxyWaitBanner::isVisible() const {
    return window && window->isVisible();
}

// Before the first show() the choice is only kept, for make() to use. Afterwards the texts are
// painted anew, since the button's presence changes the width at which they are cut short.
void ProxyWaitBanner::setClosable(bool closable) {
    closable_ = closable;
    if (window) {
        window->closeButton.setVisible(closable);
        window->update();
    }
}

// Makes the window without showing it; show() then gives it its texts and frame. The window flags
// follow closable_ as it is at this moment.
void ProxyWaitBanner::make() {
    window = std::make_unique<Window>(services);
    // The frame that a window manager puts around even a borderless window would catch the pointer.
    if (!closable_)
        window->setWindowFlags(window->windowFlags() | Qt::WindowTransparentForInput | Qt::BypassWindowManagerHint);
    // It still shows without the focus, but the keyboard can be brought to its close button.
    else
        window->setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
    window->closeButton.setVisible(closable_);
    window->closeButton.run = [this] {
        // onClose is looked up at each click, so it may be set or replaced after the window is
        // made.
        if (onClose)
            onClose();
    };
}

} // namespace qm
