/*
 * Holds folder watches whose callbacks run only when fire is called, and then as tasks on each
 * watch's own queue. A watch has only weak references to its queue and callback, so it keeps
 * neither alive. Dropping the subscription is what ends it.
 */
#include "tests/support/ManualFolderWatcher.h"

#include "QMCore/support/Collections.h"

namespace qm::testing {

using host::FolderChange;

void ManualFolderWatcher::Watch::post(FolderChange change) const {
    if (const auto target = queue.lock())
        target->post([onChange = onChange, change] {
            // Looked up again when the task runs: a subscription dropped after the post still
            // silences the change.
            if (const auto callback = onChange.lock())
                (*callback)(change);
        });
}

std::vector<ManualFolderWatcher::Watch> ManualFolderWatcher::liveWatches() const {
    const std::scoped_lock lock(mutex);
    // Expired watches are skipped here, not erased from the list.
    return filtered(watches, [](const Watch& watch) { return !watch.onChange.expired(); });
}

void ManualFolderWatcher::fire(const Path& folder, FolderChange change) {
    const auto isOnFolder = [&](const Watch& watch) { return watch.folder == folder; };
    // Copied before the erasure below, so that the watches ended by `gone` still hear of it.
    const std::vector<Watch> told = filtered(liveWatches(), isOnFolder);
    if (change == FolderChange::gone) {
        const std::scoped_lock lock(mutex);
        std::erase_if(watches, isOnFolder);
    }
    for (const Watch& watch : told)
        watch.post(change);
}

std::vector<Path> ManualFolderWatcher::watched() const {
    return mapped(liveWatches(), [](const Watch& watch) { return watch.folder; });
}

Result<Subscription> ManualFolderWatcher::watch(const Path& folder, std::weak_ptr<host::TaskQueue> queue,
                                                std::function<void(FolderChange)> onChange) {
    if (error)
        return failWith(*error);
    const auto callback = std::make_shared<std::function<void(FolderChange)>>(std::move(onChange));
    const std::scoped_lock lock(mutex);
    watches.push_back({folder, std::move(queue), callback});
    // The function does nothing when called; its capture keeps the callback alive once this
    // returns.
    return Subscription([callback] {});
}

} // namespace qm::testing
