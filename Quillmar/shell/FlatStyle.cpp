/*
 * Paints buttons, ticks, line edits, menus and scroll bars flat in the palette's colours, and
 * leaves the other elements to Fusion. Qt asks the style for sizes, metrics and hints to lay a
 * control out, and for the drawing later, so both sides must agree. Menu rows are measured with
 * the same insets that place their text, and one function gives both the painted thumb and the
 * parts that the mouse hits. Nothing is remembered between calls: each answer comes from the
 * option and the widget passed in.
 */
#include "Quillmar/shell/FlatStyle.h"

#include "Quillmar/shell/Look.h"
#include "Quillmar/shell/Symbols.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace qm {
namespace {

constexpr double cornerRadius = 5;
constexpr int controlHeight = 24;
constexpr int menuRowHeight = 22;
constexpr int menuSeparatorHeight = 11;
// Leaves room for the tick, which starts 4 in and is 14 wide: it ends at 18, 3 before the text.
constexpr int menuTextInset = 21;
constexpr int menuEndInset = 14;
constexpr int scrollBarWidth = 12;
constexpr int shortestThumb = 36;

// True when at least one of the given flags is set, so a combined mask asks for either, not both.
bool has(const QStyleOption& option, QStyle::State state) {
    return option.state.testAnyFlags(state);
}

// Focus colours the outline only once the keyboard has been used to move it, so a mere click
// leaves the button grey.
QColor outlineOf(const QStyleOption& option) {
    const bool focused = has(option, QStyle::State_HasFocus) && has(option, QStyle::State_KeyboardFocusChange);
    return option.palette.color(focused ? QPalette::Highlight : QPalette::Mid);
}

// A disabled default button counts as an ordinary one, and so loses its accent fill and its light
// label together. A true answer also proves that the option is a QStyleOptionButton, which
// drawControl relies on.
bool isDefaultButton(const QStyleOption& option) {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
    return button && button->features.testFlag(QStyleOptionButton::DefaultButton) && has(option, QStyle::State_Enabled);
}

void drawButton(QPainter& painter, const QStyleOption& option) {
    QColor fill = option.palette.color(isDefaultButton(option) ? QPalette::Highlight : QPalette::Button);
    // Pressed and switched-on buttons look alike. A factor of 112 divides the brightness by 1.12,
    // and a default button's outline takes the darkened fill too.
    if (has(option, QStyle::State_Sunken | QStyle::State_On))
        fill = fill.darker(112);
    Look::drawPlate(painter, option.rect, cornerRadius, fill, isDefaultButton(option) ? fill : outlineOf(option));
}

// Draws a check box or a radio button from the same plate. With the 15-point indicator of
// pixelMetric, the radio plate has radius 7.5, and the dot is 15 - 9 = 6 across with radius 3, so
// both come out as circles. Changing the indicator size means changing these insets.
void drawTick(QPainter& painter, const QStyleOption& option, bool round) {
    const bool on = has(option, QStyle::State_On);
    const QColor fill = option.palette.color(on ? QPalette::Highlight : QPalette::Button);
    const QRectF box = option.rect;
    const QColor mark = option.palette.color(QPalette::HighlightedText);
    Look::drawPlate(painter, box, round ? box.width() / 2 : 3.5, fill, on ? fill : outlineOf(option));
    if (on && round)
        Look::drawPlate(painter, box.adjusted(4.5, 4.5, -4.5, -4.5), 3, mark, mark);
    else if (on)
        Symbols::draw(painter, Symbol::checkmark, box, mark);
}

void drawMenuRow(QPainter& painter, const QStyleOptionMenuItem& row) {
    if (row.menuItemType == QStyleOptionMenuItem::Separator)
        return painter.fillRect(QRect(row.rect.x() + 9, row.rect.center().y(), row.rect.width() - 18, 1),
                                row.palette.midlight());
    const bool enabled = has(row, QStyle::State_Enabled);
    const bool selected = enabled && has(row, QStyle::State_Selected);
    // Used for shortcuts and for whole disabled rows. Naming the Active group keeps the shade the
    // same whichever group the row's palette is set to.
    const QColor quiet =
        row.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
    // A selected row takes the quiet colour as well, which is then the highlighted text colour, so
    // label, marks and shortcut all match on the accent plate.
    const QColor ink = enabled && !selected ? row.palette.color(QPalette::Text) : quiet;
    if (selected)
        Look::drawPlate(painter, row.rect, 4, row.palette.color(QPalette::Highlight),
                        row.palette.color(QPalette::Highlight));

    // Half of the 14-point mark lies above the row's middle.
    const double markTop = QRectF(row.rect).center().y() - 7;
    if (row.checked)
        Symbols::draw(painter, Symbol::checkmark, {row.rect.x() + 4.0, markTop, 14, 14}, ink);
    if (row.menuItemType == QStyleOptionMenuItem::SubMenu)
        Symbols::draw(painter, Symbol::chevronRight, {row.rect.right() - 21.0, markTop, 14, 14}, ink);

    const QRect textArea = row.rect.adjusted(menuTextInset, 0, -menuEndInset, 0);
    // The ampersand that marks a mnemonic is dropped from the text and no underline is drawn.
    constexpr int flags = Qt::AlignVCenter | int{Qt::TextSingleLine} | Qt::TextHideMnemonic;
    painter.save();
    painter.setFont(row.font);
    painter.setPen(ink);
    // Qt joins label and shortcut with a tab: "Open\tCtrl+O" puts "Open" at the left and "Ctrl+O"
    // at the right. Without a tab the second part is empty.
    painter.drawText(textArea, flags | Qt::AlignLeft, row.text.section('\t', 0, 0));
    painter.setPen(quiet);
    painter.drawText(textArea, flags | Qt::AlignRight, row.text.section('\t', 1));
    painter.restore();
}

/// A scroll bar has no arrows: its thumb travels the whole length.
QRect scrollBarPart(const QStyleOptionSlider& bar, QStyle::SubControl part) {
    const bool upright = bar.orientation == Qt::Vertical;
    const int length = upright ? bar.rect.height() : bar.rect.width();
    // The share of the content in view. A range of 0 to 300 with a page of 100 shows 100 / 400, a
    // quarter. Working in doubles avoids integer division and overflow, and the floor of 1 avoids
    // dividing by zero.
    const double shown = bar.pageStep / std::max(1.0, 1.0 * bar.maximum - bar.minimum + bar.pageStep);
    // On a length of 200 that quarter makes a thumb of 50. A range of 0 to 3000 would give 6,
    // which is raised to 36 so that it can still be grabbed; a bar shorter than that is filled by
    // its thumb.
    const int thumb = std::min(length, std::max(shortestThumb, qRound(shown * length)));
    // The thumb's start can move only over what the thumb leaves free: with 200 and 50, position
    // 150 of 300 starts at 75, and position 300 at 150, where the thumb just reaches the end.
    const int start =
        QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - thumb, bar.upsideDown);
    // Turns a span along the bar into a rectangle over its full thickness. The end is exclusive,
    // so the page areas and the thumb meet without gap or overlap.
    const auto stretch = [&](int from, int to) {
        return upright ? QRect(0, from, bar.rect.width(), to - from) : QRect(from, 0, to - from, bar.rect.height());
    };
    switch (part) {
    case QStyle::SC_ScrollBarGroove:
        return stretch(0, length);
    case QStyle::SC_ScrollBarSubPage:
        return stretch(0, start);
    case QStyle::SC_ScrollBarSlider:
        return stretch(start, start + thumb);
    case QStyle::SC_ScrollBarAddPage:
        return stretch(start + thumb, length);
    // The arrow buttons get an empty rectangle, so they take no room and no clicks.
    default:
        return {};
    }
}

void drawScrollBar(QPainter& painter, const QStyleOptionSlider& bar) {
    // With nothing to scroll the bar stays blank, and no groove is painted at any time. The inset
    // of 3 leaves a thumb 6 wide on a bar of 12, while the part that can be grabbed keeps the full
    // width.
    if (bar.maximum > bar.minimum)
        Look::drawPlate(painter, scrollBarPart(bar, QStyle::SC_ScrollBarSlider).adjusted(3, 3, -3, -3), 3,
                        bar.palette.color(QPalette::Dark));
}

// Each override deals with its own cases and must pass the rest to QProxyStyle, or those controls
// would lose their drawing or size.
class FlatStyle final : public QProxyStyle {
public:
    // Naming the base by its key gives the proxy a Fusion style of its own, whatever style the
    // application has.
    FlatStyle() : QProxyStyle("Fusion") {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const QPalette& palette = option->palette;
        switch (element) {
        case PE_PanelButtonCommand:
            return drawButton(*painter, *option);
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
            return drawTick(*painter, *option, element == PE_IndicatorRadioButton);
        case PE_PanelLineEdit:
            // A field without a frame, such as one embedded in another control, goes on to Fusion.
            // Unlike a button, a framed field shows its focus after a click too.
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && frame->lineWidth > 0)
                return Look::drawPlate(
                    *painter, option->rect, cornerRadius, palette.color(QPalette::Base),
                    palette.color(has(*option, State_HasFocus) ? QPalette::Highlight : QPalette::Mid));
            break;
        case PE_Frame:
            // Only scroll areas get the plain square frame; other framed widgets keep Fusion's.
            if (qobject_cast<const QAbstractScrollArea*>(widget))
                return Look::drawPlate(*painter, option->rect, 0, palette.color(QPalette::Base),
                                       palette.color(QPalette::Mid));
            break;
        case PE_PanelMenu:
        case PE_PanelTipLabel:
            return Look::drawPlate(*painter, option->rect, 0, palette.color(QPalette::AlternateBase),
                                   palette.color(QPalette::Mid));
        // The menu's panel already carries its outline, so a second frame would be drawn over it.
        case PE_FrameMenu:
            return;
        default:
            break;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* row = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuItem && row) {
            // Rows in a pop-up button's list get the colour that the menu panel has, so both kinds
            // of list look the same.
            if (qobject_cast<const QComboBox*>(widget))
                painter->fillRect(row->rect, row->palette.alternateBase());
            return drawMenuRow(*painter, *row);
        }
        if (element == CE_PushButtonLabel && isDefaultButton(*option)) {
            // The option is const, so the label's colour is changed in a copy. Highlighted text is
            // what stays readable on the accent fill that drawButton gives a default button.
            QStyleOptionButton onAccent = *qstyleoption_cast<const QStyleOptionButton*>(option);
            onAccent.palette.setBrush(QPalette::ButtonText, onAccent.palette.highlightedText());
            return QProxyStyle::drawControl(element, &onAccent, painter, widget);
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); bar && control == CC_ScrollBar)
            return drawScrollBar(*painter, *bar);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        // Must use the same geometry as the drawing, or clicks and drags would miss the visible
        // thumb.
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); bar && control == CC_ScrollBar)
            return scrollBarPart(*bar, part);
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        const QSize usual = QProxyStyle::sizeFromContents(type, option, contents, widget);
        const auto* row = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && row) {
            const bool separates = row->menuItemType == QStyleOptionMenuItem::Separator;
            // A pop-up button's list gives its own size for that of each row's contents.
            const QSize words = qobject_cast<const QComboBox*>(widget)
                                    ? row->fontMetrics.size(Qt::TextShowMnemonic, row->text)
                                    : contents;
            // Words 100 wide make a row of 100 + 21 + 28 = 149. drawMenuRow takes off 21 and 14,
            // which leaves 14 to spare.
            return {words.width() + menuTextInset + 2 * menuEndInset,
                    separates ? menuSeparatorHeight : std::max(menuRowHeight, words.height())};
        }
        // Fusion's size is ignored here: contents 40 wide would give 66 and are raised to 72,
        // while 60 gives 86.
        if (type == CT_PushButton)
            return {std::max(72, contents.width() + 26), std::max(controlHeight, contents.height() + 6)};
        // A zero width leaves Fusion's width as it is and raises only the height.
        if (type == CT_LineEdit || type == CT_ComboBox)
            return usual.expandedTo({0, controlHeight});
        return usual;
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 5;
        // drawTick's dot and corner sizes are worked out for this side.
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 15;
        case PM_ScrollBarExtent:
            return scrollBarWidth;
        case PM_ToolTipLabelFrameWidth:
            return 4;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        switch (hint) {
        case SH_UnderlineShortcut:
        case SH_EtchDisabledText:
        case SH_DialogButtonBox_ButtonsHaveIcons:
        case SH_Menu_AllowActiveAndDisabled:
        // Otherwise Option, on its way to a shortcut, closes an open menu.
        case SH_MenuBar_AltKeyNavigation:
            return 0;
        // A menu taller than the screen scrolls instead of breaking into columns.
        case SH_Menu_Scrollable:
            return 1;
        case SH_DialogButtonLayout:
            return QDialogButtonBox::MacLayout;
        default:
            return QProxyStyle::styleHint(hint, option, widget, answer);
        }
    }
};

} // namespace

std::unique_ptr<QStyle> makeFlatStyle() {
    return std::make_unique<FlatStyle>();
}

} // namespace qm
