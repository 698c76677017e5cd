#include "Quillmar/shell/ProxyMenuView.h"

#include "Quillmar/shell/Look.h"

#include <QPainter>

namespace qm {
namespace {

constexpr int rowHeight = 38;
constexpr int leftInset = 21;
constexpr int bothInsets = 35;
constexpr int barSteps = 1000;

} // namespace

ProxyMenuView::ProxyMenuView(int width) {
    setMinimumSize(width, rowHeight);
    bar.setRange(0, barSteps);
    bar.setTextVisible(false);
}

void ProxyMenuView::show(const std::string& text, std::optional<double> progress) {
    if (std::exchange(label, QString::fromStdString(text)) != label) {
        setWindowTitle(label);
        update();
    }
    bar.setVisible(progress.has_value());
    bar.setValue(qRound(progress.value_or(0) * barSteps));
}

void ProxyMenuView::resizeEvent(QResizeEvent*) {
    bar.setGeometry(leftInset, 23, width() - bothInsets, 10);
}

void ProxyMenuView::paintEvent(QPaintEvent*) {
    const QRect line(leftInset, 4, width() - bothInsets, 17);
    QPainter painter(this);
    painter.setPen(Look::labelColor(Look::Tone::secondary));
    painter.drawText(line, Qt::AlignVCenter, fontMetrics().elidedText(label, Qt::ElideRight, line.width()));
}

} // namespace qm
