/*
 * Draws the front document and turns the mouse into calls on the editor. Two inverse functions map
 * between seconds and x over the document's view, and painting, hit tests and screen points all
 * rest on them. The mouse handlers change only the editor, whose change notice then asks for a
 * repaint. Ruler and waveform are kept in a pixmap, with the selection and playhead painted over
 * it, so a moving playhead doesn't redraw the waveform.
 */
#include "standins/editor/Timeline.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace qm::standin {

namespace {

constexpr QColor background(0x10, 0x14, 0x1a);
constexpr QColor margin(0x1d, 0x23, 0x2c);
constexpr QColor gridLine(0x2a, 0x32, 0x3e);
constexpr QColor caption(0x8d, 0x99, 0xa8);
constexpr QColor peaks(0x2f, 0x7f, 0xc1);
constexpr QColor body(0x6c, 0xc0, 0xf5);
constexpr QColor selected(0xff, 0xff, 0xff, 0x2c);
constexpr QColor playheadColor(0xff, 0xc8, 0x3d);

/// How near a selection's edge a press takes hold of it, and how far a press moves before it is a drag.
constexpr double grip = 4;
// Like the grip, in the widget's pixels.
constexpr double dragDistance = 2;
constexpr int markerHalfWidth = 6;

/// 1, 2 or 5 times a power of ten.
double roundStep(double atLeast) {
    // The largest power of ten that isn't above the value, which has to be positive. For 1.4 it is
    // 1, and the answer is 2; for 0.7 it is 0.1, where even 0.5 is too small, and the answer is 1.
    const double power = std::pow(10, std::floor(std::log10(atLeast)));
    for (const double factor : {1, 2, 5})
        if (power * factor >= atLeast)
            return power * factor;
    return power * 10;
}

/// A fixed roughness from 0 to 1 for each column of a waveform.
double grain(int column, int channel) {
    // The remainder keeps the sine's sign, so the absolute value is needed to stay within 0 and 1.
    // The result depends on the arguments alone, so a redrawn waveform keeps its shape.
    return std::abs(std::fmod(std::sin(column * 12.9898 + channel * 78.233) * 43758.5453, 1));
}

} // namespace

Timeline::Timeline(Editor& editor, bool dragsSelect) : editor(editor), dragsSelect(dragsSelect) {
    // Qt no longer clears the widget before painting, so every path through the paint event has to
    // cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(300, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::IBeamCursor);
    changes = editor.onChange([this] { update(); });
}

TopLeftPoint Timeline::screenPoint(double seconds, Lane lane) const {
    // The middle of the lane: y is 13 in the ruler, and 63 in the waveform of a widget 100 high.
    const int y = lane == Lane::ruler ? rulerHeight / 2 : (rulerHeight + height()) / 2;
    const QPointF point = mapToGlobal(QPointF(std::round(xOf(seconds)), y));
    return {point.x(), point.y()};
}

// Asks for two narrow strips: one where the playhead was last painted, to wipe it away, and one
// where it is now. Each is 24 pixels wide and begins 12 to the left, which covers the marker with
// some to spare.
void Timeline::followPlayhead() {
    for (const double x : {playheadX, xOf(editor.playhead().seconds)})
        update(static_cast<int>(x) - 2 * markerHalfWidth, 0, 4 * markerHalfWidth, height());
}

// With a view from 10 to 20 s and a time width of 500, x = 250 gives 15 s. An x outside the width
// gives a time outside the view, and with no document the answer is 0.
double Timeline::timeAt(double x) const {
    const Document* document = editor.front();
    return document ? document->view.start + x / timeWidth() * document->view.length() : 0;
}

// The inverse: in that same view 12 s lies at x = 100. The view's length must not be zero.
double Timeline::xOf(double seconds) const {
    const Document* document = editor.front();
    return document ? (seconds - document->view.start) / document->view.length() * timeWidth() : 0;
}

// Gives the edge that stays put when x is on the other one, or nothing when x is on neither. The
// end is tested first, so it is the one taken when a short selection has both edges within reach.
std::optional<double> Timeline::edgeOpposite(double x) const {
    const auto selection = editor.front() ? editor.front()->selection : std::nullopt;
    if (selection && std::abs(x - xOf(selection->end)) <= grip)
        return selection->start;
    if (selection && std::abs(x - xOf(selection->start)) <= grip)
        return selection->end;
    return std::nullopt;
}

void Timeline::mousePressEvent(QMouseEvent* event) {
    const double x = event->position().x();
    // The level scale at the right isn't part of the timeline, so a press there starts no drag.
    if (event->button() != Qt::LeftButton || x >= timeWidth())
        return;
    const Lane lane = event->position().y() < rulerHeight ? Lane::ruler : Lane::waveform;
    const auto opposite = lane == Lane::waveform ? edgeOpposite(x) : std::nullopt;
    // On an edge, the drag is anchored at the opposite edge and selects from the first move.
    // Elsewhere it is anchored at the press and has yet to pass the drag distance.
    drag = Drag{lane, x, opposite.value_or(timeAt(x)), opposite.has_value()};
    // Taking hold of an edge leaves the playhead alone. Without selecting by drag, a press in the
    // waveform waits for its release.
    if (!opposite && (dragsSelect || lane == Lane::ruler))
        editor.seek(timeAt(x));
}

void Timeline::mouseMoveEvent(QMouseEvent* event) {
    if (!drag)
        return;
    const double x = event->position().x();
    // Once selecting, a drag stays so even when it returns to where it began. After a press at x =
    // 100, 101 is still a click and 102 a drag.
    drag->selecting = drag->selecting || std::abs(x - drag->pressX) >= dragDistance;
    // Scrubbing follows every move, without the drag distance.
    if (drag->lane == Lane::ruler)
        editor.seek(timeAt(x));
    else if (drag->selecting && dragsSelect)
        editor.select(drag->anchor, timeAt(x));
}

void Timeline::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Ends the drag in either mode, but seeks only where drags don't select. A release whose press
    // was ignored finds no drag and does nothing.
    if (std::exchange(drag, std::nullopt) && !dragsSelect)
        editor.seek(timeAt(event->position().x()));
}

void Timeline::wheelEvent(QWheelEvent* event) {
    const Document* document = editor.front();
    if (!document)
        return;
    constexpr double notch = 120;
    // Each notch up shortens the view to 0.8 of its length, and each notch down lengthens it by
    // the inverse. A purely sideways scroll gives a factor of 1.
    const double factor = std::pow(0.8, event->angleDelta().y() / notch);
    const double pivot = timeAt(event->position().x());
    // Scaling both ends about the pivot keeps the time under the pointer in place. One notch up at
    // 4 s in a view from 0 to 10 gives 0.8 to 8.8, where 4 s is still four tenths of the way
    // along.
    editor.setView({pivot + (document->view.start - pivot) * factor, pivot + (document->view.end - pivot) * factor});
}

void Timeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Document* document = editor.front();
    if (!document) {
        painter.fillRect(rect(), background);
        painter.setPen(caption);
        painter.drawText(rect(), Qt::AlignCenter, "No audio yet. Send brings the selection from Pro Tools.");
        return;
    }
    painter.drawPixmap(0, 0, backdrop(*document));
    // Keeps the selection and the playhead off the level scale.
    painter.setClipRect(0, 0, timeWidth(), height());
    if (const auto& selection = document->selection)
        painter.fillRect(QRectF(QPointF(xOf(selection->start), 0), QPointF(xOf(selection->end), height())), selected);
    // Remembered so that the next strip repaint knows which place to wipe.
    playheadX = xOf(editor.playhead().seconds);
    paintPlayhead(painter);
}

const QPixmap& Timeline::backdrop(const Document& document) {
    const std::tuple wanted{document.id, document.clip.frames, document.view, size()};
    // Stores the new key and compares the old one in a single step. The selection and playhead
    // aren't part of the key because they are painted over the pixmap.
    if (std::exchange(drawnFor, wanted) == wanted)
        return drawn;
    // Sized in device pixels for sharpness on dense screens; with the ratio set, the painting
    // below still uses widget coordinates.
    drawn = QPixmap(size() * devicePixelRatio());
    drawn.setDevicePixelRatio(devicePixelRatio());
    drawn.fill(margin);
    QPainter painter(&drawn);
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    painter.fillRect(0, rulerHeight, timeWidth(), height(), background);
    paintRuler(painter, document.view);
    const int channels = static_cast<int>(document.clip.channels);
    // Fractional, so that the lanes fill the height exactly. At a height of 126, two channels get
    // 50 each and start at 26 and 76.
    const double laneHeight = static_cast<double>(height() - rulerHeight) / channels;
    for (int channel = 0; channel < channels; ++channel)
        paintChannel(painter, document.clip, {0, rulerHeight + channel * laneHeight, 1.0 * timeWidth(), laneHeight},
                     channel);
    return drawn;
}

void Timeline::paintRuler(QPainter& painter, TimeRange view) const {
    constexpr double labelSpacing = 70;
    // Labels need about 70 pixels each: 10 s over 500 pixels ask for at least 1.4 s, which becomes
    // a step of 2 s.
    const double step = roundStep(view.length() * labelSpacing / timeWidth());
    // Ticks are whole multiples of the step, so the labels stay on round times wherever the view
    // starts: from 3 s with a step of 2, the first is at 4 s. Multiplying a whole number also
    // avoids adding up rounding errors.
    for (auto tick = static_cast<int>(std::ceil(view.start / step)); tick * step < view.end; ++tick) {
        const double x = std::round(xOf(tick * step));
        painter.setPen(gridLine);
        painter.drawLine(QLineF(x, 6, x, height()));
        painter.setPen(caption);
        painter.drawText(QPointF(x + 5, 17), QString::number(tick * step) + " s");
    }
}

void Timeline::paintChannel(QPainter& painter, const Clip& clip, const QRectF& lane, int channel) const {
    const double middle = lane.center().y();
    const double fullScale = lane.height() / 2 - 4;
    for (int x = 0; x < timeWidth(); ++x) {
        // The roughness scales each column to between 0.6 and 1 of its level. In a lane 50 high
        // full scale is 21 pixels, so a level of 1 reaches 12.6 to 21 from the middle.
        const double reach = clip.level(timeAt(x)) * fullScale * (0.6 + 0.4 * grain(x, channel));
        // The extra pixel keeps a thin line visible where the clip is silent.
        painter.fillRect(QRectF(x, middle - reach, 1, 2 * reach + 1), peaks);
        painter.fillRect(QRectF(x, middle - reach / 2, 1, reach + 1), body);
    }
    painter.setPen(gridLine);
    painter.drawLine(QLineF(0, lane.top(), width(), lane.top()));
    painter.setPen(caption);
    // Half of full scale is about −6 dB, marked above and below the middle, where silence lies.
    for (const auto& [level, text] : {std::pair{0.5, "−6 dB"}, {0.0, "−∞"}, {-0.5, "−6 dB"}})
        painter.drawText(QRectF(timeWidth() + 8, middle - level * fullScale - 8, scaleWidth - 8, 16), Qt::AlignVCenter,
                         text);
}

void Timeline::paintPlayhead(QPainter& painter) const {
    // The half pixel centres the line on one column; on a whole coordinate, antialiasing would
    // smear it over two.
    const double x = std::round(playheadX) + 0.5;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(playheadColor);
    painter.setBrush(playheadColor);
    painter.drawLine(QLineF(x, rulerHeight, x, height()));
    const QPointF marker[]{
        {x - markerHalfWidth, rulerHeight - 9}, {x + markerHalfWidth, rulerHeight - 9}, {x, rulerHeight}};
    painter.drawPolygon(marker, 3);
}

} // namespace qm::standin
