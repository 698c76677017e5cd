#pragma once

#include "QMCore/support/Observers.h"
#include "QMHost/Workspace.h"

#include <mutex>

namespace qm::testing {

/// Applications launched, activated and quit by hand. Observers are told inside those calls.
class FakeWorkspace : public host::Workspace {
public:
    /// One without a process id is given a new one.
    host::RunningApplication launch(host::RunningApplication application);
    /// It need not have been launched.
    void activate(const host::RunningApplication& application);
    void quit(const host::RunningApplication& application);

    std::vector<host::RunningApplication> runningApplications() const override;
    std::optional<host::RunningApplication> frontApplication() const override;
    bool isRunning(const host::RunningApplication& application) const override;
    Subscription onActivated(ApplicationObserver observer) override { return activated.add(std::move(observer)); }
    Subscription onTerminated(ApplicationObserver observer) override { return terminated.add(std::move(observer)); }

private:
    mutable std::mutex mutex;
    host::ProcessID nextID = 1001;
    std::vector<host::RunningApplication> running;
    std::optional<host::RunningApplication> front;
    Observers<const host::RunningApplication&> activated;
    Observers<const host::RunningApplication&> terminated;
};

} // namespace qm::testing
