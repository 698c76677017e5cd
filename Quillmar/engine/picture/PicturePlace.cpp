/*
 * Chooses the picture's frame and remembers the one the user gave it. The choice goes from the
 * strongest claim to the weakest: this send's frame, the stored one if it is mostly on screen, the
 * anchor, the middle of the main screen. Opening or moving the picture updates placedFrame, and a
 * move also writes or removes the stored text.
 */
#include "Quillmar/engine/picture/PicturePlace.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

namespace qm {
namespace {

using PictureGeometry::OpenAt;

constexpr Size firstSize{960, 540};

} // namespace

std::string PicturePlace::text(const BottomLeftRect& frame) {
    return fmt::format("{{{{{}, {}}}, {{{}, {}}}}}", frame.x, frame.y, frame.width, frame.height);
}

// Braces are dropped without a check of their nesting: "{{10, 20}, {960, 540}}" becomes 10, 20,
// 960 and 540. A piece that isn't a finite number, or a count other than four, gives nullopt.
std::optional<BottomLeftRect> PicturePlace::parse(std::string_view text) {
    std::vector<double> numbers;
    for (const std::string& piece : split(replaceAll(replaceAll(text, "{", ""), "}", ""), ",")) {
        const auto number = parseFinite(trimSpaces(piece));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    if (numbers.size() != 4)
        return std::nullopt;
    return BottomLeftRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

PicturePlace::Opening PicturePlace::choose(const std::optional<BottomLeftRect>& anchor) const {
    if (placedFrame)
        return {*placedFrame, OpenAt::thisSend};
    const auto remembered = parse(context.defaults.string(frameKey).value_or(""));
    if (remembered && PictureGeometry::mostlyOnScreen(*remembered, screens()))
        return {*remembered, OpenAt::last};
    if (anchor)
        return {*anchor, OpenAt::overProTools};
    const auto screen = context.desktop.mainScreen();
    const BottomLeftPoint middle = screen ? screen->visibleFrame.center() : BottomLeftPoint{};
    // The origin is the lower left corner, so half the size comes off: a middle of (800, 500)
    // gives (320, 230).
    return {{middle.x - firstSize.width / 2, middle.y - firstSize.height / 2, firstSize.width, firstSize.height},
            OpenAt::centered};
}

PicturePlace::Opening PicturePlace::open(const std::optional<BottomLeftRect>& anchor) {
    const auto [frame, reason] = choose(anchor);
    // A stored frame within slack of the anchor isn't held as the user's, so placedByUser stays
    // false.
    if (reason == OpenAt::last && !(anchor && PictureGeometry::same(frame, *anchor, slack)))
        placedFrame = frame;
    // Only the returned frame is brought within reach; placedFrame keeps the frame as chosen.
    return {PictureGeometry::keepReachable(frame, screens()), reason};
}

bool PicturePlace::userMoved(const BottomLeftRect& frame, const std::optional<BottomLeftRect>& anchor) {
    if (anchor && PictureGeometry::same(frame, *anchor, slack)) {
        placedFrame.reset();
        context.defaults.remove(frameKey);
        return true;
    }
    placedFrame = frame;
    context.defaults.set(frameKey, text(frame));
    return false;
}

std::vector<BottomLeftRect> PicturePlace::screens() const {
    return mapped(context.desktop.screens(), [](const host::Screen& screen) { return screen.frame; });
}

} // namespace qm
