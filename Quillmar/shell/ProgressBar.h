#pragma once

#include <QProgressBar>
#include <QVariantAnimation>

namespace qm {

/// A thin bar. Until it is told a fraction, a short piece of it sweeps to and fro.
class ProgressBar final : public QProgressBar {
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    /// From 0 to 1.
    void setFraction(double fraction);

private:
    bool sweeps() const { return maximum() == 0; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QVariantAnimation sweep;
};

} // namespace qm
