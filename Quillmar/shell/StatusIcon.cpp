/*
 * Turns the engine's facts into a picture and words for the status item, then draws that picture.
 * The static of() settles everything that depends on state, so an Image is a plain value that can
 * be compared to see whether a redraw is needed. Colours are left until draw(), which asks the
 * theme each time.
 */
#include "Quillmar/shell/StatusIcon.h"

#include "QMCore/support/Variant.h"
#include "Quillmar/shell/Look.h"

#include <QPainter>

#include <algorithm>

namespace qm {
namespace {

using Cue = HandleCue::State;

constexpr double symbolSide = 18;
constexpr double dotOverhang = 3;
constexpr double dotSide = 5;
/// The outline keeps clear of the symbol by this much.
constexpr double outlineRoom = 2;

Symbol symbolOf(const StatusIcon::Facts& facts) {
    // Bypass outranks the states other than Off: bypassed while following gives the pause symbol,
    // bypassed while off still gives the plain film.
    if (facts.bypassed && !std::holds_alternative<engineState::Off>(facts.state))
        return Symbol::pauseRectangle;
    return match(
        facts.state, [](const engineState::Following&) { return Symbol::filmFill; },
        [](const engineState::Problem&) { return Symbol::exclamationmarkTriangle; },
        [](engineState::Off) { return Symbol::film; }, [](engineState::Watching) { return Symbol::filmStack; },
        [](engineState::Bypassed) { return Symbol::pauseRectangle; });
}

std::string cueWords(Cue cue) {
    if (cue == Cue::plain)
        return {};
    return cue == Cue::clip ? " · in the clip" : " · in the handles";
}

QColor inkOf(const StatusIcon::Image& image) {
    // With the outline style the symbol keeps the label colour, since the outline carries the
    // cue's colour.
    if (image.cue == Cue::plain || image.cueStyle != CueStyle::tinted)
        return Look::labelColor();
    return image.cue == Cue::clip ? Look::systemGreen() : Look::systemRed();
}

QColor outlineColor(Cue cue, Look::Theme theme) {
    if (theme == Look::Theme::dark)
        return cue == Cue::clip ? QColor::fromRgbF(0.47F, 0.82F, 0.55F) : QColor::fromRgbF(0.98F, 0.50F, 0.47F);
    return cue == Cue::clip ? QColor::fromRgbF(0.25F, 0.62F, 0.36F) : QColor::fromRgbF(0.84F, 0.33F, 0.31F);
}

void drawRing(QPainter& painter, const QRectF& area, double fraction, const QColor& ink) {
    constexpr double radius = 6.5;
    // QPainter counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 90 degrees with a negative span therefore fills clockwise from the top: a fraction of
    // 0.25 spans -1440.
    constexpr int degree = 16;
    const QRectF circle(area.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QColor track = ink;
    track.setAlphaF(0.3F);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(circle);
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The lower limit leaves a stub of about 7 degrees, so a job at 0 still shows that it has
    // begun.
    painter.drawArc(circle, 90 * degree, -qRound(std::clamp(fraction, 0.02, 1.0) * 360 * degree));
}

} // namespace

StatusIcon StatusIcon::of(const Facts& facts) {
    StatusIcon icon;
    // With the menu bar cue turned off the cue becomes plain here, which also keeps its words out
    // of the tool tip.
    icon.image.cue = facts.menuBarCue ? facts.cue : Cue::plain;
    icon.image.cueStyle = facts.cueStyle;
    // A running proxy replaces the symbol with a ring and returns early, so there is no update dot
    // and both texts stay empty.
    if (facts.proxyFraction) {
        icon.image.base = Ring{*facts.proxyFraction};
        return icon;
    }
    const bool following = std::holds_alternative<engineState::Following>(facts.state);
    const bool dot = UpdateFound::showsDot(facts.update, {.seen = facts.updateSeen, .sendFollowed = following});
    icon.image.base = symbolOf(facts);
    icon.image.updateDot = dot;
    icon.description = "Quillmar: " + facts.statusText + (dot ? ", update available" : "");
    icon.toolTip = "Quillmar · " + facts.statusText + (dot ? " · update available" : "") + cueWords(icon.image.cue);
    return icon;
}

QSizeF StatusIcon::Image::size() const {
    // The square is 18 + 2 * 2 = 22 each way, and 25 wide with the dot.
    return {symbolSide + 2 * outlineRoom + (updateDot ? dotOverhang : 0), symbolSide + 2 * outlineRoom};
}

void StatusIcon::Image::draw(QPainter& painter, const QRectF& area) const {
    const QRectF bounds({}, size());
    // The 1.0 keeps a large area from enlarging the icon; a 16 by 16 area shrinks a 22 by 22 icon
    // to about 0.73.
    const double scale = std::min({1.0, area.width() / bounds.width(), area.height() / bounds.height()});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.translate((area.center() - bounds.center() * scale).toPoint());
    painter.scale(scale, scale);

    const QColor ink = inkOf(*this);
    const QRectF square(outlineRoom, outlineRoom, symbolSide, symbolSide);
    match(
        base, [&](Symbol symbol) { Symbols::draw(painter, symbol, square, ink); },
        [&](Ring ring) { drawRing(painter, square, ring.fraction, ink); });
    if (cue != Cue::plain && cueStyle == CueStyle::outline) {
        painter.setPen(QPen(outlineColor(cue, Look::theme()), 1.2));
        // Half of the 1.2 pen falls outside the path, so an inset of 0.65 keeps the whole stroke
        // within the bounds.
        painter.drawRoundedRect(bounds.adjusted(0.65, 0.65, -0.65, -0.65), 3, 3);
    }
    if (updateDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // The dot runs from 20 + 3 - 5 = 18 to 23, so it overlaps the symbol's corner by 2 and
        // sticks out by 3.
        painter.drawEllipse(QRectF(square.right() + dotOverhang - dotSide, square.top(), dotSide, dotSide));
    }
    painter.restore();
}

} // namespace qm
