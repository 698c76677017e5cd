#pragma once

#include "QMHost/Clock.h"
#include "QMHost/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace qm::host {

/// The main queue is Qt's event loop; every other queue is a thread. Made on the main thread, after the application
/// object.
class QtScheduler final : public Scheduler {
public:
    /// Called first thing on each new thread, to give it its name and priority in the system's way.
    using ThreadSetup = std::function<void(const std::string& name, Priority)>;

    explicit QtScheduler(const Clock& clock, ThreadSetup setUpThread = nullptr);
    /// Waits for its threads, so every serial queue must have been let go. The application never gets here: it
    /// leaves with workers still running, since one may hang on a dead drive.
    ~QtScheduler() override;

    TaskQueue& main() override;
    std::shared_ptr<SerialQueue> makeSerialQueue(std::string name, Priority priority) override;
    void runInBackground(Priority priority, Task task) override;

private:
    class MainQueue;
    class ThreadQueue;
    struct Threads;

    void startThread(std::string name, Priority priority, Task body);

    const Clock& clock;
    ThreadSetup setUpThread;
    std::unique_ptr<MainQueue> mainQueue;
    std::shared_ptr<Threads> threads;
};

} // namespace qm::host
