#pragma once

#include "QMPlatform/follow/PictureWindow.h"

#include <QWidget>

namespace qm {

/// The row of size choices at the top of the picture. It takes the size that its items need. A screen reader finds
/// each item as a button.
class SizeBar final : public QWidget {
public:
    using Item = ActionItem;

    explicit SizeBar(QWidget* parent);

    void setItems(std::vector<Item> items);
    /// One for each item.
    const std::vector<QRect>& rects() const { return rects_; }

private:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    void measure();
    void makePresses();
    std::optional<std::size_t> itemAt(QPoint point) const;
    void setHot(std::optional<std::size_t> index);

    std::vector<Item> items;
    std::vector<QRect> rects_;
    /// One for each item, where it is drawn.
    std::vector<QWidget*> presses;
    /// The item under the pointer.
    std::optional<std::size_t> hot;
};

} // namespace qm
