/*
 * Carries out the user's moves and resizes of the panel and reports where it ends up. Resizes,
 * chosen sizes and the way back to the anchor go to userChanged() directly, while moves by
 * dragging or through the window manager first wait for the settle timer. userChanged() brings the
 * panel within reach and calls onUserMoved. place() reports nothing, so the program can position
 * the panel without hearing of it as a user's move.
 */
#include "QMPlatform/follow/PictureMover.h"

#include "QMCore/support/Collections.h"
#include "QMPlatform/follow/Panel.h"

#include <cmath>

namespace qm {
namespace {

constexpr double settleSeconds = 0.3;
/// A movie size whose shape is further than this from the picture's belongs to another movie.
constexpr double aspectSlack = 0.02;
constexpr double fallbackHeight = 1080;

// A size with a zero side counts as unknown, which also avoids dividing by zero.
std::optional<double> aspectOf(const std::optional<Size>& size) {
    return size && size->width > 0 && size->height > 0 ? std::optional(size->width / size->height) : std::nullopt;
}

} // namespace

PictureMover::PictureMover(const WindowServices& services, const PictureWindow& window, Panel& panel,
                           const host::Player& player)
    : services(services), window(window), panel(panel), player(player) {
    panel.onMovedFromOutside = [this] { frameChanged(); };
}

void PictureMover::place(const BottomLeftRect& frame) {
    // Any fill on record describes a frame that is being replaced. A caller that fills must record
    // it after this call.
    fill.reset();
    panel.setFrameQuietly(frame);
}

void PictureMover::beginDrag(BottomLeftPoint pointer, std::optional<PictureGeometry::Edge> edge) {
    // The frame, pointer and aspect of the start are kept for the whole drag.
    drag = Drag{panel.frame(), pointer, edge, aspect()};
    if (edge)
        fill.reset();
}

void PictureMover::dragTo(BottomLeftPoint pointer) {
    if (!drag)
        return;
    const BottomLeftRect& from = drag->from;
    // Measured from the start and not from the last event, so rounding cannot add up: a frame at x
    // 100 whose pointer goes from 300 to 320 ends at 120, however many events lie between.
    const BottomLeftPoint by{pointer.x - drag->pointer.x, pointer.y - drag->pointer.y};
    // A resize is reported by endDrag(), not through the settle timer.
    if (drag->edge)
        return panel.setFrameQuietly(PictureGeometry::resized(from, *drag->edge, by, drag->aspect, window.border()));

    const BottomLeftRect before = panel.frame();
    panel.setFrameQuietly({from.x + by.x, from.y + by.y, from.width, from.height});
    // The panel rounds to whole units, so a tiny movement may change nothing and then needs no
    // report.
    if (panel.frame() != before)
        frameChanged();
}

void PictureMover::endDrag() {
    // Harmless without a drag, which matters because the controls call this on every move without
    // the left button.
    const std::optional<Drag> ended = std::exchange(drag, std::nullopt);
    if (ended && ended->edge && panel.frame() != ended->from)
        userChanged();
}

void PictureMover::applySize(PictureGeometry::Size size) {
    const std::optional<host::Screen> here = screen();
    if (!panel.isVisible() || !here)
        return;
    const BottomLeftRect current = panel.frame();
    // Filling a picture that is filled already keeps the earlier frame, so the way back is not
    // lost. This must be read before place() resets the fill.
    const BottomLeftRect before = fill && fill->filled == current ? fill->beforeFill : current;
    place(PictureGeometry::sized(size, current, normalSize(), here->visibleFrame, window.border()));
    // Takes the frame as the panel rounded it, since later comparisons with it are exact.
    if (size == PictureGeometry::Size::fillScreen)
        fill = Fill{before, panel.frame()};
    userChanged();
}

void PictureMover::toggleFill() {
    // Once the panel has been moved or resized the recorded fill no longer counts, and the picture
    // is filled again.
    if (!fill || fill->filled != panel.frame())
        return applySize(PictureGeometry::Size::fillScreen);
    // Copied, because place() resets the fill that holds it.
    const BottomLeftRect before = fill->beforeFill;
    place(before);
    userChanged();
}

void PictureMover::backOverAnchor() {
    if (!window.anchor)
        return;
    place(*window.anchor);
    userChanged();
}

void PictureMover::cancel() {
    drag.reset();
    settle.cancel();
}

void PictureMover::frameChanged() {
    settle = services.main.after(settleSeconds, [this] { userChanged(); });
}

void PictureMover::userChanged() {
    settle.cancel();
    if (!panel.isVisible())
        return;
    // While the button is held the report is put off by another 0.3 s, so a picture held still in
    // mid-drag is not pulled back.
    if ((services.input.pressedButtons() & host::Input::leftButton) != 0)
        return frameChanged();
    const auto screens = mapped(services.desktop.screens(), [](const host::Screen& screen) { return screen.frame; });
    // Set quietly, so that the correction does not count as another move; the report below then
    // carries the corrected frame.
    panel.setFrameQuietly(PictureGeometry::keepReachable(panel.frame(), screens));
    if (window.onUserMoved)
        window.onUserMoved(panel.frame());
}

double PictureMover::aspect() const {
    const Size inside = panel.frame().insetBy(window.border(), window.border()).size();
    // The first usable size wins: the player's, then the one told, then the panel's inside.
    for (const std::optional<Size>& size : {player.presentationSize(), window.movieSize, std::optional(inside)})
        if (const std::optional<double> known = aspectOf(size))
            return *known;
    return 16.0 / 9;
}

Size PictureMover::normalSize() const {
    const std::optional<double> told = aspectOf(window.movieSize);
    // A told size of 1920 by 1080 has an aspect of 1.78. If the picture's is 1.85, the gap of 0.07
    // exceeds the slack and the result is 1998 by 1080.
    if (told && std::abs(*told - aspect()) <= aspectSlack)
        return *window.movieSize;
    return {std::round(aspect() * fallbackHeight), fallbackHeight};
}

/// The one that shows most of the picture.
std::optional<host::Screen> PictureMover::screen() const {
    std::optional<host::Screen> best;
    double most = 0;
    for (const host::Screen& candidate : services.desktop.screens()) {
        const auto shown = candidate.frame.intersection(panel.frame());
        // Of two screens with equal shares the first is kept.
        if (shown && shown->area() > most) {
            most = shown->area();
            best = candidate;
        }
    }
    return best ? best : services.desktop.mainScreen();
}

} // namespace qm
