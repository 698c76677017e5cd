#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QRawFont>
#include <QWidget>

// What lies over the picture and lets the pointer through to it.
namespace qm {

/// White plain text on a translucent black ground. A screen reader reads it as a label.
class Caption final : public QWidget {
public:
    /// `flags` align and wrap the text, as QPainter::drawText takes them.
    Caption(QWidget* parent, float groundAlpha, int flags);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    /// Leaves the painting to whoever paints what lies beneath.
    void setTextForNextPaint(const QString& text);
    int heightForWidth(int width) const override;
    /// Its ground and words as they are to show now, at the screen's scale, for whoever puts them on the screen.
    const QImage& image();

private:
    void paintEvent(QPaintEvent* event) override;
    bool drawsPlainly(const QString& words) const;
    void drawPlainly(QPainter& painter, const QRect& area, const QString& words) const;

    QString text_;
    float groundAlpha;
    int flags;
    /// Made again only when its words, size, font or scale change; its words are the ones last shown.
    QImage made;
    QString madeText;
    QFont madeFont;
    /// Its font for setting words plainly, when it is of fixed pitch.
    QRawFont letters;
};

/// What a screen reader presses in place of a part that its parent draws and clicks itself. It draws nothing, never
/// takes the focus, and lets the pointer through to the parent.
class PressTarget final : public QAbstractButton {
public:
    PressTarget(QWidget* parent, const QString& name);

private:
    void paintEvent(QPaintEvent*) override {}
};

/// Three slanted strokes that mark the corner for resizing.
class GripView final : public QWidget {
public:
    explicit GripView(QWidget* parent);

private:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qm
