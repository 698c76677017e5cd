/*
 * Keeps the wanted shortcuts apart from the registered ones, so a change made after release()
 * waits for resume().
 */
#include "Quillmar/shell/HotKeys.h"

#include "QMCore/support/Collections.h"

namespace qm {

void HotKeys::registerShortcuts(const AppSettings::Shortcuts& shortcuts) {
    wanted = shortcuts;
    registerWanted();
}

void HotKeys::release() {
    released = true;
    refs.clear();
    active.reset();
}

void HotKeys::resume() {
    released = false;
    registerWanted();
}

void HotKeys::registerWanted() {
    if (released || active == wanted)
        return;
    // Old registrations go first, so a combination that moves from one action to another is free
    // to be taken.
    refs.clear();
    unavailable_.clear();
    for (const Action action : offeredHotKeyActions) {
        const std::optional<Shortcut> shortcut = lookUp(wanted, rawValue(action));
        if (!shortcut || !shortcut->isValid())
            continue;
        if (auto ref = service.take({shortcut->keyCode, shortcut->carbonModifiers()}, [this, action] { fire(action); }))
            refs.push_back(std::move(*ref));
        else
            unavailable_.insert(action);
    }
    // Noted even when some were refused, so the same set isn't tried again until release().
    active = wanted;
}

void HotKeys::fire(Action action) const {
    if (onAction)
        onAction(action);
}

} // namespace qm
