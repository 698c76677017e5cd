/*
 * Draws a session as a ruler, a video lane and a lane for each track, and turns presses and drags
 * of the mouse into selections. display() stores a copy of the session and works out how many
 * samples the width stands for; painting and mouse handling then share the same few conversions
 * between samples, lanes and pixels, so what is clicked matches what is drawn. The mouse handlers
 * don't touch the stored copy: they report a selection to the callback, and a later display()
 * brings the result.
 */
#include "standins/protools/Timeline.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Path.h"
#include "standins/protools/SessionTime.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace qm::standin {
namespace {

// Sizes in the widget's own units. The names fill the left column, and time starts at its right
// edge.
constexpr double nameWidth = 110;
constexpr double rulerHeight = 22;
constexpr double laneHeight = 40;
constexpr double tickSpacing = 110;
// A shorter movement still counts as a click, so a slight shake doesn't replace the clip just
// selected.
constexpr double leastDrag = 4;

constexpr QColor background(0x22, 0x24, 0x28);
constexpr QColor header(0x30, 0x33, 0x39);
constexpr QColor selectedHeader(0x4a, 0x55, 0x68);
constexpr QColor ink(0xe4, 0xe6, 0xea);
constexpr QColor faintInk(0x96, 0x9b, 0xa5);
// About a quarter opaque, so the clips beneath stay visible.
constexpr QColor selectionVeil(0xff, 0xff, 0xff, 0x40);
constexpr QColor videoClip(0x6d, 0x5a, 0x9c);
constexpr std::array audioClips{QColor(0x35, 0x73, 0xa8), QColor(0x3a, 0x85, 0x66), QColor(0xa3, 0x6f, 0x35)};

void paintLabel(QPainter& painter, const QRectF& box, const std::string& text, QColor colour) {
    const QRectF inside = box.adjusted(6, 0, -4, 0);
    painter.setPen(colour);
    painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(QString::fromStdString(text), Qt::ElideRight,
                                                      static_cast<int>(inside.width())));
}

void paintClip(QPainter& painter, const QRectF& span, const std::string& name, QColor colour) {
    painter.setPen(colour.lighter(135));
    painter.setBrush(colour);
    painter.drawRoundedRect(span.adjusted(0.5, 3.5, -0.5, -3.5), 3, 3);
    paintLabel(painter, span, name, ink);
}

// A fade in gets the rising line, a fade out the falling one, and any other name both, which makes
// a cross.
void paintFade(QPainter& painter, const QRectF& span, const std::string& name) {
    const QRectF box = span.adjusted(0, 4, 0, -4);
    painter.setPen(faintInk);
    if (name != "(fade out)")
        painter.drawLine(box.bottomLeft(), box.topRight());
    if (name != "(fade in)")
        painter.drawLine(box.topLeft(), box.bottomRight());
}

// Starts from at least one second of samples, so that an empty session still has a length to
// divide by. Video clips are counted in frames and have to be converted first.
std::int64_t lastSample(const ProToolsSession& session) {
    std::int64_t last = std::max(session.out, session.sampleRate);
    for (const auto& track : session.tracks)
        for (const auto& clip : track.clips)
            last = std::max(last, clip.end);
    for (const auto& clip : session.videoTrack)
        last = std::max(last, timecodeMath(session).sampleAtFrame(clip.start + clip.duration));
    return last;
}

} // namespace

// At 24 frames and 48000 samples a second, with a start of 01:00:00:00, sample 96000 is frame
// 86400 + 48 and reads 01:00:02:00. The addition saturates, so a huge sample number can't overflow
// it.
std::string timecodeText(const ProToolsSession& session, std::int64_t sample) {
    const TimecodeMath math = timecodeMath(session);
    const std::int64_t frame = saturatingAdd(startFrame(session), math.framesAtSample(sample).frame);
    return Timecode::fromFrameIndex(frame, math.rate).text(math.rate.dropFrame);
}

Timeline::Timeline(std::function<void(const Selection&)> onSelect) : onSelect(std::move(onSelect)) {
    setMinimumSize(360, 140);
}

void Timeline::display(const std::optional<ProToolsSession>& open) {
    session = open;
    if (session)
        length = 1.04 * static_cast<double>(lastSample(*session));
    update();
}

void Timeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), background);
    if (!session)
        return;
    paintRuler(painter);
    paintVideoTrack(painter);
    // Lane 0 is the video's, so track 0 is in lane 1. The loop ends at the first lane below the
    // widget's bottom edge.
    for (std::int64_t lane = 1; lane <= std::ssize(session->tracks) && span(lane, 0, 0).top() < height(); ++lane)
        paintTrack(painter, session->tracks[lane - 1], lane);
    // Drawn last so that no clip covers the cursor.
    painter.fillRect(QRectF(xOf(session->in), 0, 1, height()), ink);
}

void Timeline::mousePressEvent(QMouseEvent* event) {
    // Kept even when nothing can be selected, since a drag is measured from it.
    pressedAt = event->position();
    if (!session || session->tracks.empty())
        return;
    const ProToolsSession::Track& track = session->tracks[trackAt(pressedAt.y())];
    const std::int64_t sample = sampleAt(pressedAt.x());
    // A clip's end isn't part of it: where one clip ends and the next starts at sample 100, a
    // press there picks the second. A press outside the clips sets the cursor on that track.
    const auto* clip =
        firstWhere(track.clips, [&](const auto& each) { return each.start <= sample && sample < each.end; });
    onSelect({.in = clip ? clip->start : sample, .out = clip ? clip->end : sample, .tracks = {track.name}});
}

void Timeline::mouseMoveEvent(QMouseEvent* event) {
    if (!session || session->tracks.empty() || (event->position() - pressedAt).manhattanLength() < leastDrag)
        return;
    // Normalizing puts the corners in order, so a drag to the left or upwards also gives an in
    // before its out. Each move reports the whole selection since the press, not a step, and
    // trackAt() keeps the loop within the tracks.
    const QRectF dragged = QRectF(pressedAt, event->position()).normalized();
    Selection selection{.in = sampleAt(dragged.left()), .out = sampleAt(dragged.right())};
    for (std::int64_t track = trackAt(dragged.top()); track <= trackAt(dragged.bottom()); ++track)
        selection.tracks.push_back(session->tracks[track].name);
    onSelect(selection);
}

void Timeline::paintRuler(QPainter& painter) const {
    painter.fillRect(QRectF(0, 0, width(), rulerHeight), header);
    // A tick is drawn only if its whole label fits: a width of 800 gives six, the last at 660.
    for (int tick = 0; nameWidth + (tick + 1) * tickSpacing <= width(); ++tick) {
        const double x = nameWidth + tick * tickSpacing;
        painter.fillRect(QRectF(x, rulerHeight / 2, 1, rulerHeight / 2), faintInk);
        paintLabel(painter, {x, 0, tickSpacing, rulerHeight}, timecodeText(*session, sampleAt(x)), faintInk);
    }
}

void Timeline::paintVideoTrack(QPainter& painter) const {
    const TimecodeMath math = timecodeMath(*session);
    paintLane(painter, 0, "Video", false);
    // Start and end are each converted from a frame number, so clips that meet at a frame also
    // meet on screen.
    for (const auto& clip : session->videoTrack)
        paintClip(painter, span(0, math.sampleAtFrame(clip.start), math.sampleAtFrame(clip.start + clip.duration)),
                  Path(session->movies[clip.movie].path).name(), videoClip);
}

void Timeline::paintTrack(QPainter& painter, const ProToolsSession::Track& track, std::int64_t lane) const {
    paintLane(painter, lane, track.name, track.selected);
    // The colours repeat, so lane 4 looks like lane 1.
    for (const auto& clip : track.clips)
        paintClip(painter, span(lane, clip.start, clip.end), clip.name, audioClips[(lane - 1) % audioClips.size()]);
    for (const auto& fade : track.fades)
        paintFade(painter, span(lane, fade.start, fade.end), fade.name);
    // Painted over the clips and fades, and invisible while in and out are equal.
    if (track.selected)
        painter.fillRect(span(lane, session->in, session->out), selectionVeil);
}

void Timeline::paintLane(QPainter& painter, std::int64_t lane, const std::string& name, bool selected) const {
    const QRectF nameBox(0, span(lane, 0, 0).top() + 1, nameWidth - 1, laneHeight - 1);
    painter.fillRect(nameBox, selected ? selectedHeader : header);
    painter.fillRect(QRectF(nameWidth, nameBox.bottom(), width(), 1), header);
    paintLabel(painter, nameBox, name, ink);
}

// The lane's full height, from `start` to `end`. Lane 2 begins at 22 + 2 × 40 = 102.
QRectF Timeline::span(std::int64_t lane, std::int64_t start, std::int64_t end) const {
    return {xOf(start), rulerHeight + static_cast<double>(lane) * laneHeight, xOf(end) - xOf(start), laneHeight};
}

// Needs the length that display() sets. In a widget 1110 wide, half the length falls at 110 + 500
// = 610.
double Timeline::xOf(std::int64_t sample) const {
    return nameWidth + static_cast<double>(sample) / length * (width() - nameWidth);
}

// The reverse of xOf(), but clamped: a point over the names gives 0, and one past the right edge
// gives the full length.
std::int64_t Timeline::sampleAt(double x) const {
    return roundedInt(clamped((x - nameWidth) / (width() - nameWidth), 0, 1) * length);
}

// At y = 102 this gives 2 - 1 = 1, the second track. Points on the ruler or the video lane count
// as the first track, and points below the last lane as the last. There must be at least one
// track, or the clamp's bounds would be reversed; both mouse handlers check for that.
std::int64_t Timeline::trackAt(double y) const {
    return std::clamp<std::int64_t>(saturatingInt((y - rulerHeight) / laneHeight) - 1, 0,
                                    std::ssize(session->tracks) - 1);
}

} // namespace qm::standin
