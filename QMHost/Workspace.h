#pragma once

#include "QMCore/support/Date.h"
#include "QMCore/support/Lifetime.h"
#include "QMCore/support/Path.h"
#include "QMHost/ProcessLauncher.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::host {

struct RunningApplication {
    ProcessID pid = 0;
    /// Each is empty when the application has none.
    std::string bundleID = {};
    std::string name = {};
    Path bundlePath = {};
    std::optional<Date> launchDate = std::nullopt;

    bool operator==(const RunningApplication&) const = default;
};

/// The applications that run and the one in front. Any thread may ask, and asking never waits for another
/// application; observers are added and told on the main queue.
class Workspace {
public:
    using ApplicationObserver = std::function<void(const RunningApplication&)>;

    virtual ~Workspace() = default;

    /// Oldest first.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    /// Can be this application, or one that runningApplications() doesn't know.
    virtual std::optional<RunningApplication> frontApplication() const = 0;
    /// False from the moment it has ended, even before observers are told.
    virtual bool isRunning(const RunningApplication& application) const = 0;

    virtual Subscription onActivated(ApplicationObserver observer) = 0;
    virtual Subscription onTerminated(ApplicationObserver observer) = 0;

    /// The first with this bundle identifier.
    std::optional<RunningApplication> application(std::string_view bundleID) const {
        return firstApplication([&](const RunningApplication& running) { return running.bundleID == bundleID; });
    }
    std::optional<RunningApplication> application(ProcessID pid) const {
        return firstApplication([&](const RunningApplication& running) { return running.pid == pid; });
    }
    template <class Test>
    std::optional<RunningApplication> firstApplication(Test test) const {
        for (const RunningApplication& running : runningApplications())
            if (test(running))
                return running;
        return std::nullopt;
    }
    bool isActive(ProcessID pid) const {
        const auto front = frontApplication();
        return front && front->pid == pid;
    }
};

} // namespace qm::host
