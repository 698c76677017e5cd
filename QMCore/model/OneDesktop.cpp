#include "QMCore/model/OneDesktop.h"

namespace qm::OneDesktop {

bool bringHere(const Situation& situation) {
    if (!situation.shown || situation.onScreenHere || !situation.editorFront)
        return false;
    // No windows means no move. Where displays have separate desktops, a window counts only if its
    // center is on the picture's screen.
    return std::ranges::any_of(situation.editorWindows, [&](const TopLeftRect& window) {
        return !situation.separateSpaces ||
               (situation.pictureScreen && situation.pictureScreen->contains(window.center()));
    });
}

} // namespace qm::OneDesktop
