/*
 * Turns each poll into the time to follow and tells whether a drag supplied it. SpectraLayers goes
 * by the pointer, with clicks serving as checks of how well the pointer's place matches the clock;
 * the other editors go by the selection. The counts gathered on the way end up in summary().
 */
#include "Quillmar/engine/follow/DragFollower.h"

#include "Quillmar/engine/follow/FollowWords.h"

#include <fmt/core.h>

namespace qm {

DragFollower::Followed DragFollower::update(const EditorSnapshot& snapshot, const Poll& poll, EventLog& log) {
    Followed followed =
        editor == EditorKind::spectraLayers ? followPointer(snapshot, poll, log) : followSelection(snapshot, poll);
    // Counts where scrubbing begins, not each poll of it: false, true, true, false, true makes two
    // drags.
    if (followed.scrub && !dragScrubbing)
        ++dragsFollowed;
    dragScrubbing = followed.scrub;
    return followed;
}

DragFollower::Followed DragFollower::followPointer(const EditorSnapshot& snapshot, const Poll& poll, EventLog& log) {
    // Asked before the update, which may itself change the trust.
    const bool trustedBefore = slDrag.trusted(snapshot.tab);
    const auto [time, scrub, check] = slDrag.update({.now = poll.now,
                                                     .held = poll.held,
                                                     .pointer = poll.pointer,
                                                     .tab = snapshot.tab,
                                                     .tabSeconds = poll.tabSeconds,
                                                     .display = snapshot.display,
                                                     .clock = snapshot.clock,
                                                     .playing = snapshot.playing});
    if (check) {
        const bool trustedAfter = slDrag.trusted(snapshot.tab);
        // Logs a change of trust either way, and a miss in a tab that was trusted. A further match
        // there, or a further miss in an untrusted tab, would only repeat what is known.
        if (trustedBefore != trustedAfter || (trustedBefore && !check->ok()))
            log(FollowWords::clickLine(*check, trustedAfter));
    }
    Followed followed{.time = time, .scrub = scrub, .check = check};
    if (scrub) {
        followed.pointerTime = time;
        // Milliseconds are enough for the trace: 12.3456 becomes "pointer 12.346".
        followed.follow = fmt::format("pointer {:.3f}", time);
    }
    return followed;
}

DragFollower::Followed DragFollower::followSelection(const EditorSnapshot& snapshot, const Poll& poll) {
    const auto [time, scrub] = drag.update({.held = poll.held,
                                            .pointer = poll.pointer,
                                            .tab = snapshot.tab,
                                            .clock = snapshot.clock,
                                            .selStart = snapshot.selectionStart,
                                            .selEnd = snapshot.selectionEnd});
    Followed followed{.time = time, .scrub = scrub};
    // A scrub may come without an edge. The time is followed all the same, and only the trace goes
    // without its text.
    if (scrub && drag.edge())
        followed.follow = fmt::format("sel {} {:.3f}", rawValue(*drag.edge()), time);
    return followed;
}

void DragFollower::viewChanged(const std::string& tab, EventLog& log) {
    // Asked before the tracker hears of the change, which can cost the tab its trust. Scroll
    // events come in bursts, and an untrusted tab logs nothing more.
    if (slDrag.trusted(tab))
        log(fmt::format(
            "SpectraLayers · the view moved on \"{}\" (scroll wheel or pinch) · drags there follow again once "
            "a click matches (zoom back out to fit and click, or three clicks at the new zoom)",
            tab));
    slDrag.viewChanged(tab);
    // Counts the calls, so a single long scroll can add many.
    ++viewChanges;
}

std::string DragFollower::summary() const {
    if (editor != EditorKind::spectraLayers)
        return fmt::format("selection drags followed {}", dragsFollowed);
    return fmt::format("drags followed {} · clicks checked {}, {} within 25 ms ({} while playing and {} that didn't "
                       "move the playhead not checked) · view changes {}",
                       dragsFollowed, slDrag.checked(), slDrag.matched(), slDrag.skippedWhilePlaying(),
                       slDrag.unmoved(), viewChanges);
}

} // namespace qm
