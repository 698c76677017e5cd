#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"
#include "QMHost/Scheduler.h"

#include <functional>
#include <memory>

namespace qm::host {

enum class FolderChange {
    entries, ///< An entry was made, removed or moved. Writes inside a file are not reported.
    gone     ///< The folder itself was removed or moved; the watch reports nothing further.
};

/// Any thread may use it. A quiet folder costs no wake-ups.
class FolderWatcher {
public:
    virtual ~FolderWatcher() = default;

    /// Reports on the queue, which it holds weakly; changes close together may come as one. Cancelled on that queue,
    /// the watch is sure not to report afterwards.
    virtual Result<Subscription> watch(const Path& folder, std::weak_ptr<TaskQueue> queue,
                                       std::function<void(FolderChange)> onChange) = 0;
};

} // namespace qm::host
