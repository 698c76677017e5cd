#include "Quillmar/settings/InfoButton.h"

#include "Quillmar/settings/FormText.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <fmt/core.h>

namespace qm {
namespace {

constexpr int textWidth = 300;
constexpr int padding = 14;
constexpr int arrow = 9;
constexpr int cornerRadius = 9;

/// Stands to the right of its button, or to the left where the screen ends, and points at it.
class Popover final : public QWidget {
public:
    Popover(QWidget& button, std::string_view explanation) : QWidget(&button, Qt::Popup) {
        setAttribute(Qt::WA_DeleteOnClose);
        // The click that closes it would otherwise reach the button, and open it again.
        setAttribute(Qt::WA_NoMouseReplay);
        auto* text = new FormText({.points = Look::smallSize + 1});
        text->setParent(this);
        text->set(explanation);
        text->resize(textWidth, text->heightForWidth(textWidth));
        resize(text->size() + QSize(2 * padding + arrow, 2 * padding));
        text->move(placeBeside(button).topLeft() + QPoint(padding, padding));
    }

private:
    /// The focus goes back to the button, however the popover was opened.
    void closeEvent(QCloseEvent*) override { parentWidget()->setFocus(Qt::PopupFocusReason); }

    /// Gives the part of it that isn't the arrow.
    QRect placeBeside(const QWidget& button) {
        const QRect anchor(button.mapToGlobal(QPoint()), button.size());
        const QRect room = button.screen()->availableGeometry();
        const bool trailing = anchor.right() + width() < room.right();
        const int top = std::max(room.top(), std::min(anchor.center().y() - height() / 2, room.bottom() - height()));
        move(trailing ? anchor.right() + 1 : anchor.left() - width(), top);

        const QRect body(trailing ? arrow : 0, 0, width() - arrow, height());
        const double tip = QRectF(anchor).center().y() - top;
        const double base = trailing ? arrow + 1 : body.width() - 1;
        pointer.addPolygon(
            QPolygonF{{{base, tip - arrow - 1}, {trailing ? 0.0 : width(), tip}, {base, tip + arrow + 1}}});
        plate.addRoundedRect(body, cornerRadius, cornerRadius);
        cutToShape();
        return body;
    }

    /// Translucent corners would need a compositor.
    void cutToShape() {
        QBitmap shape(size());
        shape.clear();
        QPainter painter(&shape);
        painter.fillPath(plate, Qt::color1);
        painter.fillPath(pointer, Qt::color1);
        painter.end();
        setMask(shape);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().mid());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().mid(), 2));
        painter.setBrush(palette().alternateBase());
        painter.drawPath(plate);
        painter.drawPath(pointer);
    }

    QPainterPath plate;
    /// Open towards the plate, whose outline it covers.
    QPainterPath pointer;
};

} // namespace

InfoButton::InfoButton() : SymbolButton(Symbol::infoCircle, "More about this") {
    connect(this, &QAbstractButton::clicked, [this] { (new Popover(*this, explanation_))->show(); });
}

void InfoButton::explain(std::string_view title, std::string_view text) {
    const QString name = QString::fromStdString(fmt::format("More about {}", title));
    if (name != accessibleName())
        setAccessibleName(name);
    if (text != explanation_) {
        explanation_ = text;
        setAccessibleDescription(QString::fromStdString(explanation_));
    }
}

} // namespace qm
