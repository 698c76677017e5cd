#pragma once

#include <QWidget>

// What lies over the picture and lets the pointer through to it.
namespace qm {

/// White plain text on a translucent black ground.
class Caption final : public QWidget {
public:
    /// `flags` align and wrap the text, as QPainter::drawText takes them.
    Caption(QWidget* parent, float groundAlpha, int flags);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    /// Leaves the painting to whoever paints what lies beneath.
    void setTextForNextPaint(const QString& text);
    int heightForWidth(int width) const override;

private:
    void paintEvent(QPaintEvent* event) override;

    QString text_;
    QString painted;
    float groundAlpha;
    int flags;
};

/// Three slanted strokes that mark the corner for resizing.
class GripView final : public QWidget {
public:
    explicit GripView(QWidget* parent);

private:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qm
