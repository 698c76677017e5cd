#pragma once

#include "QMHost/FolderWatcher.h"

#include <mutex>
#include <vector>

namespace qm::testing {

/// Watches that report only when the test says so.
class ManualFolderWatcher : public host::FolderWatcher {
public:
    /// Posts the change to the queue of each watch on this folder. `gone` ends those watches.
    void fire(const Path& folder, host::FolderChange change = host::FolderChange::entries);
    /// The folders watched now, oldest watch first.
    std::vector<Path> watched() const;

    /// While set, new watches fail.
    std::optional<Error> error;

    Result<Subscription> watch(const Path& folder, std::weak_ptr<host::TaskQueue> queue,
                               std::function<void(host::FolderChange)> onChange) override;

private:
    struct Watch {
        Path folder;
        std::weak_ptr<host::TaskQueue> queue;
        /// Owned by the subscription.
        std::weak_ptr<std::function<void(host::FolderChange)>> onChange;

        void post(host::FolderChange change) const;
    };

    std::vector<Watch> liveWatches() const;

    mutable std::mutex mutex;
    std::vector<Watch> watches;
};

} // namespace qm::testing
