#pragma once

#include "Quillmar/shell/ProgressBar.h"

#include <QWidget>

#include <optional>
#include <string>

namespace qm {

/// The menu's row for a proxy that is being made: its line over a progress bar.
class ProxyMenuView final : public QWidget {
public:
    explicit ProxyMenuView(int width);

    /// Without a progress there is no bar.
    void show(const std::string& text, std::optional<double> progress);

private:
    QSize sizeHint() const override { return minimumSize(); }
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QString label;
    ProgressBar bar{this};
};

} // namespace qm
