#pragma once

#include "Quillmar/shell/Symbols.h"

#include <QAbstractButton>
#include <QComboBox>

// The controls of the settings window that Qt doesn't have, or not in this shape.
namespace qm {

/// Of a row's first line, and of the tallest control in it.
inline constexpr int formLineHeight = 24;

QColor faded(QColor color, float opacity);

/// A button that draws all of itself, and a ring around that while the keyboard has put the focus on it.
class DrawnButton : public QAbstractButton {
protected:
    DrawnButton(const QString& name, double cornerRadius);

    virtual void draw(QPainter& painter) const = 0;

    const double cornerRadius;

private:
    void paintEvent(QPaintEvent* event) final;
};

class Switch final : public DrawnButton {
public:
    Switch();

private:
    void draw(QPainter& painter) const override;
};

/// A borderless button that shows nothing but its symbol.
class SymbolButton : public DrawnButton {
public:
    SymbolButton(Symbol symbol, const QString& help);

private:
    void draw(QPainter& painter) const override;

    Symbol symbol;
};

/// One of the choices in a SegmentTrack.
class Segment final : public DrawnButton {
public:
    explicit Segment(const QString& title);

private:
    void draw(QPainter& painter) const override;
};

/// Its layout takes the segments, which exclude each other.
class SegmentTrack final : public QWidget {
public:
    SegmentTrack();

private:
    void paintEvent(QPaintEvent* event) override;
};

/// One of the tabs at the top of the window, which exclude each other.
class ToolbarTab final : public DrawnButton {
public:
    ToolbarTab(const QString& title, Symbol symbol);

private:
    void draw(QPainter& painter) const override;

    Symbol symbol;
};

/// Borderless, and only as wide as the choice that it shows. A screen reader's press of a row in its list chooses the
/// row, as a click on it does.
class PopUpButton final : public QComboBox {
public:
    PopUpButton();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void showPopup() override;

private:
    void choosePressedRow();
    void paintEvent(QPaintEvent* event) override;
    /// The wheel scrolls the page; it must not change whichever setting passes under the pointer.
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace qm
