/*
 * Measures and paints a label's plain text with one shared rule for line breaks. The style's
 * overflow sets the word wrap flag once, and wrapping() turns that and a width into text flags.
 * Both heightForWidth and paintEvent use those, so the height reserved matches the lines drawn.
 */
#include "Quillmar/settings/FormText.h"

#include <QPainter>

namespace qm {
namespace {

QColor colorOf(Ink ink) {
    switch (ink) {
    case Ink::primary:
        return Look::labelColor();
    case Ink::secondary:
        return Look::labelColor(Look::Tone::secondary);
    case Ink::orange:
        return Look::systemOrange();
    case Ink::red:
        return Look::systemRed();
    }
    return {};
}

} // namespace

FormText::FormText(const Style& style) {
    setTextFormat(Qt::PlainText);
    setFont(Look::font(style.points, style.weight));
    setWordWrap(style.overflow == Overflow::wrap);
}

void FormText::set(std::string_view text, Ink ink) {
    setText(QString::fromUtf8(text.data(), std::ssize(text)));
    // A new text makes the label repaint itself, but a change of ink alone wouldn't.
    if (std::exchange(ink_, ink) != ink)
        update();
}

QSize FormText::sizeHint() const {
    // The spare point keeps a width that was rounded down from wrapping the last word.
    return fontMetrics().size(wordWrap() ? 0 : Qt::TextSingleLine, text()) + QSize(1, 0);
}

int FormText::heightForWidth(int width) const {
    return fontMetrics().boundingRect(0, 0, width, 0, wrapping(width), text()).height();
}

int FormText::wrapping(int width) const {
    if (!wordWrap())
        return Qt::TextSingleLine;
    // A movie's name can be one word that is longer than a line.
    const bool wordsFit = fontMetrics().boundingRect(0, 0, width, 0, Qt::TextWordWrap, text()).width() <= width;
    // If the longest word needs 320 and the width is 300, lines may break inside words; otherwise
    // they break only between them.
    return wordsFit ? Qt::TextWordWrap : Qt::TextWrapAnywhere;
}

void FormText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(colorOf(ink_));
    painter.drawText(rect(), alignment().toInt() | wrapping(width()),
                     wordWrap() ? text() : fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
}

} // namespace qm
