#pragma once

#include "QMHost/FolderWatcher.h"

#include <memory>
#include <thread>

namespace qm::host {

/// All watches share one inotify instance and one thread, which sleeps until a folder changes.
class InotifyFolderWatcher final : public FolderWatcher {
public:
    InotifyFolderWatcher();
    ~InotifyFolderWatcher() override;

    Result<Subscription> watch(const Path& folder, std::weak_ptr<TaskQueue> queue,
                               std::function<void(FolderChange)> onChange) override;

private:
    class Watches;

    std::shared_ptr<Watches> watches;
    std::thread reader;
};

} // namespace qm::host
