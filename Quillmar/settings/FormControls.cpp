/*
 * Paints the settings window's own controls and sizes them. The button kinds share one route:
 * DrawnButton::paintEvent calls the subclass's draw and then puts the focus ring on top, so a draw
 * only has to turn Qt's checked and pressed flags into shapes and colours. The pop-up stays a
 * QComboBox for its list and selection, but measures and paints its closed state itself and moves
 * the list after Qt has placed it. Colours are looked up anew at each paint.
 */
#include "Quillmar/settings/FormControls.h"

#include "Quillmar/shell/Look.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

namespace qm {
namespace {

constexpr QSize switchSize{36, 20};
constexpr int symbolSide = 14;
constexpr int symbolButtonSide = 18;
constexpr QSize tabSize{72, 48};
constexpr int chevronsSide = 16;
constexpr int chevronsGap = 7;
constexpr int widestPopUp = 290;

void drawFocusRing(QPainter& painter, const QWidget& control, double radius) {
    // Qt keeps this attribute on the top-level window, not on the control that has the focus,
    // hence window().
    if (control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        Look::drawPlate(painter, control.rect(), radius, Qt::transparent, control.palette().color(QPalette::Link));
}

/// A shade of the text's colour, which shows on any background of either theme.
QColor wash(float opacity) {
    return faded(Look::labelColor(), opacity);
}

} // namespace

QColor faded(QColor color, float opacity) {
    // Replaces the alpha that the colour had rather than scaling it, so an already translucent
    // colour can come out more opaque. The opacity runs from 0 to 1.
    color.setAlphaF(opacity);
    return color;
}

DrawnButton::DrawnButton(const QString& name, double cornerRadius) : cornerRadius(cornerRadius) {
    // Segment and ToolbarTab also paint this name as their visible title, so changing it later
    // changes what they show.
    setAccessibleName(name);
    setFocusPolicy(Qt::TabFocus);
}

void DrawnButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter);
    drawFocusRing(painter, *this, cornerRadius);
}

Switch::Switch() : DrawnButton({}, switchSize.height() / 2.0) {
    setCheckable(true);
    setFixedSize(switchSize);
}

void Switch::draw(QPainter& painter) const {
    constexpr double inset = 2;
    // With a height of 20 the knob is 20 - 2 * 2 = 16 across. Its left edge is at 2 when off and
    // at 36 - 2 - 16 = 18 when on.
    const double knob = height() - 2 * inset;
    Look::drawPlate(painter, rect(), cornerRadius, palette().color(isChecked() ? QPalette::Highlight : QPalette::Mid));
    Look::drawPlate(painter, {isChecked() ? width() - inset - knob : inset, inset, knob, knob}, knob / 2,
                    QColor(Qt::white).darker(isDown() ? 110 : 100));
}

SymbolButton::SymbolButton(Symbol symbol, const QString& help)
    : DrawnButton(help, symbolButtonSide / 2.0), symbol(symbol) {
    setToolTip(help);
    setFixedSize(symbolButtonSide, symbolButtonSide);
}

void SymbolButton::draw(QPainter& painter) const {
    // (18 - 14) / 2 = 2 on each side. The division is of integers, so the two sizes must differ by
    // an even number for the symbol to fill its side exactly.
    constexpr int inset = (symbolButtonSide - symbolSide) / 2;
    Symbols::draw(painter, symbol, rect().adjusted(inset, inset, -inset, -inset),
                  Look::labelColor(isDown() ? Look::Tone::primary : Look::Tone::secondary));
}

Segment::Segment(const QString& title) : DrawnButton(title, 5) {
    setCheckable(true);
    // Qt applies this among buttons with the same parent, so the segments of one choice need a
    // track to themselves.
    setAutoExclusive(true);
    // Measured once, with the font of this moment. The centred title gets 11 on either side, and
    // the height of 24 - 2 = 22 leaves room for the track's margin of 1 above and below within a
    // form line.
    setFixedSize(fontMetrics().horizontalAdvance(title) + 22, formLineHeight - 2);
}

void Segment::draw(QPainter& painter) const {
    const bool dark = Look::theme() == Look::Theme::dark;
    if (isChecked())
        Look::drawPlate(painter, rect(), cornerRadius, palette().color(dark ? QPalette::Dark : QPalette::Button),
                        palette().color(dark ? QPalette::Dark : QPalette::Mid));
    else if (isDown())
        Look::drawPlate(painter, rect(), cornerRadius, wash(0.08F));
    painter.setPen(Look::labelColor());
    painter.drawText(rect(), Qt::AlignCenter, accessibleName());
}

SegmentTrack::SegmentTrack() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentTrack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Look::drawPlate(painter, rect(), 6, wash(0.07F));
}

ToolbarTab::ToolbarTab(const QString& title, Symbol symbol) : DrawnButton(title, 7), symbol(symbol) {
    setCheckable(true);
    setAutoExclusive(true);
    setFont(Look::font(Look::smallSize));
    setFixedSize(tabSize);
}

void ToolbarTab::draw(QPainter& painter) const {
    if (isChecked() || isDown())
        Look::drawPlate(painter, rect(), cornerRadius, wash(0.08F));
    const QColor ink = isChecked() ? palette().color(QPalette::Link) : Look::labelColor(Look::Tone::secondary);
    Symbols::draw(painter, symbol, QRectF(0, 5, width(), 24), ink);
    painter.setPen(ink);
    painter.drawText(rect().adjusted(0, 0, 0, -4), Qt::AlignHCenter | Qt::AlignBottom, accessibleName());
}

PopUpButton::PopUpButton() {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // The size hint follows the current text, so without this the layout would keep the width of
    // the previous choice.
    connect(this, &QComboBox::currentIndexChanged, [this] { updateGeometry(); });
    // The pointer and the keys select a row by making it the current one, which comes just after the selection.
    connect(view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { choosePressedRow(); }); });
}

/// Qt's press of a row only selects it, and leaves the current row where it was.
void PopUpButton::choosePressedRow() {
    const QModelIndexList selected = view()->selectionModel()->selectedIndexes();
    // By now a row picked with the pointer or the keys is both selected and current, and there is
    // nothing left to do. If row 3 is selected while row 1 is still current, it was a press, and
    // row 3 is chosen below.
    if (!view()->isVisible() || selected.size() != 1 || selected.front() == view()->currentIndex())
        return;
    const int row = selected.front().row();
    setCurrentIndex(row);
    hidePopup();
    // setCurrentIndex doesn't emit this signal, which Qt keeps for a user's choice. It comes last,
    // so that a listener already finds the new index in place.
    Q_EMIT activated(row);
}

QSize PopUpButton::sizeHint() const {
    // The text plus 2 * 7 + 16 = 30: a text of 100 gives 130, and from 260 on the width stays at
    // 290 and paintEvent shortens the text.
    const int wanted = fontMetrics().horizontalAdvance(currentText()) + 2 * chevronsGap + chevronsSide;
    return {std::min(wanted, widestPopUp), formLineHeight};
}

void PopUpButton::showPopup() {
    QWidget& list = *view()->window();
    const int margin = style()->pixelMetric(QStyle::PM_MenuHMargin);
    list.layout()->setContentsMargins(margin, 0, margin, 0);
    // The button may be narrower than the longest title, so the list gets its width from its rows.
    // This has to be set before the base class sizes and shows the list.
    view()->setMinimumWidth(view()->sizeHintForColumn(0));
    QComboBox::showPopup();
    // The button stands at the right of its row, so a list that is wider grows to the left.
    const int flush = mapToGlobal(QPoint(width() - list.width(), 0)).x();
    // Only ever moves the list left, unless the screen's edge stops it. For a button at 900 that
    // is 100 wide, a list of 250 goes to 750, flush with the right edge; one of 80 would be flush
    // at 920 and so stays where Qt put it.
    list.move(std::max(screen()->availableGeometry().left(), std::min(flush, list.x())), list.y());
}

void PopUpButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF chevrons(width() - chevronsSide, (height() - chevronsSide) / 2.0, chevronsSide, chevronsSide);
    Look::drawPlate(painter, chevrons, 4, wash(0.1F));
    Symbols::draw(painter, Symbol::chevronUpChevronDown, chevrons.adjusted(2, 2, -2, -2), Look::labelColor());
    const QRect words = rect().adjusted(0, 0, -chevronsSide - chevronsGap, 0);
    painter.setPen(Look::labelColor());
    painter.drawText(words, Qt::AlignRight | Qt::AlignVCenter,
                     fontMetrics().elidedText(currentText(), Qt::ElideMiddle, words.width()));
    drawFocusRing(painter, *this, 5);
}

void PopUpButton::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

} // namespace qm
