/*
 * Paints a thin bar by hand in two modes told apart by the range: a maximum of 0 means sweeping, a
 * maximum of 1000 a known fraction. A looping animation causes the repaints while it sweeps. The
 * first setFraction() ends that for good, as nothing here sets the maximum back to 0.
 */
#include "Quillmar/shell/ProgressBar.h"

#include "QMCore/support/Numbers.h"
#include "Quillmar/shell/Look.h"

#include <QPainter>

namespace qm {
namespace {

constexpr int barSteps = 1000;
constexpr int barInset = 2;
constexpr int barThickness = 6;
constexpr double sweepingShare = 0.25;
constexpr int sweepMilliseconds = 2000;

} // namespace

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 0);
    setFixedHeight(barThickness + 2 * barInset);
    // The start runs from 0 to 0.75 and back, so the quarter-wide piece turns just as its end
    // meets the right edge.
    sweep.setKeyValues({{0, 0.0}, {0.5, 1 - sweepingShare}, {1, 0.0}});
    sweep.setDuration(sweepMilliseconds);
    sweep.setLoopCount(-1);
    connect(&sweep, &QVariantAnimation::valueChanged, [this] { update(); });
}

void ProgressBar::setFraction(double fraction) {
    sweep.stop();
    setMaximum(barSteps);
    setValue(static_cast<int>(roundedInt(clamped(fraction, 0, 1) * barSteps)));
    update();
}

void ProgressBar::showEvent(QShowEvent*) {
    if (sweeps())
        sweep.start();
}

void ProgressBar::hideEvent(QHideEvent*) {
    sweep.stop();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto piece = [&](double start, double share, QPalette::ColorRole role) {
        // A piece is at least as wide as it is thick, so its round ends keep their shape: 0.001 of
        // 300 is drawn 6 wide, not 0.3.
        Look::drawPlate(painter, {start * width(), barInset, atLeast(share * width(), barThickness), barThickness},
                        barThickness / 2.0, palette().color(QPalette::Active, role));
    };
    piece(0, 1, QPalette::Midlight);
    if (sweeps())
        piece(sweep.currentValue().toDouble(), sweepingShare, QPalette::Highlight);
    else if (value() > 0)
        piece(0, 1.0 * value() / barSteps, QPalette::Highlight);
}

} // namespace qm
