/*
 * Paints one line of text above a child progress bar in a menu row of fixed height. The text is
 * repainted when it changes, while the bar is given its fraction on each call.
 */
#include "Quillmar/shell/ProxyMenuView.h"

#include "Quillmar/shell/Look.h"

#include <QPainter>

namespace qm {
namespace {

constexpr int rowHeight = 38;
constexpr int leftInset = 21;
constexpr int bothInsets = 35;

} // namespace

ProxyMenuView::ProxyMenuView(int width) {
    setMinimumSize(width, rowHeight);
}

void ProxyMenuView::show(const std::string& text, std::optional<double> progress) {
    // The comparison reads label after the exchange, so it sets the old text against the new.
    if (std::exchange(label, QString::fromStdString(text)) != label) {
        setWindowTitle(label);
        update();
    }
    bar.setVisible(progress.has_value());
    bar.setFraction(progress.value_or(0));
}

void ProxyMenuView::resizeEvent(QResizeEvent*) {
    // Of the 35, 21 lie on the left and 14 on the right.
    bar.setGeometry(leftInset, 23, width() - bothInsets, bar.height());
}

void ProxyMenuView::paintEvent(QPaintEvent*) {
    const QRect line(leftInset, 4, width() - bothInsets, 17);
    QPainter painter(this);
    painter.setPen(Look::labelColor(Look::Tone::secondary));
    painter.drawText(line, Qt::AlignVCenter, fontMetrics().elidedText(label, Qt::ElideRight, line.width()));
}

} // namespace qm
