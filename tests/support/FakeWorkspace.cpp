/*
 * Keeps the running applications and the front one under a mutex, and tells the observers only
 * once that mutex is free. An observer can therefore ask the workspace what runs or is in front
 * and see the state after the change.
 */
#include "tests/support/FakeWorkspace.h"

namespace qm::testing {

using host::RunningApplication;

RunningApplication FakeWorkspace::launch(RunningApplication application) {
    const std::scoped_lock lock(mutex);
    if (application.pid == 0)
        application.pid = nextID++;
    // The returned copy carries the process id given above, which later calls match on.
    return running.emplace_back(std::move(application));
}

void FakeWorkspace::activate(const RunningApplication& application) {
    {
        const std::scoped_lock lock(mutex);
        front = application;
    }
    activated.notify(application);
}

void FakeWorkspace::quit(const RunningApplication& application) {
    {
        const std::scoped_lock lock(mutex);
        // Only the process id counts, so the other fields may differ from those at launch.
        std::erase_if(running, [&](const RunningApplication& other) { return other.pid == application.pid; });
        if (front && front->pid == application.pid)
            front.reset();
    }
    terminated.notify(application);
}

std::vector<RunningApplication> FakeWorkspace::runningApplications() const {
    const std::scoped_lock lock(mutex);
    return running;
}

std::optional<RunningApplication> FakeWorkspace::frontApplication() const {
    const std::scoped_lock lock(mutex);
    return front;
}

bool FakeWorkspace::isRunning(const RunningApplication& application) const {
    return this->application(application.pid).has_value();
}

} // namespace qm::testing
