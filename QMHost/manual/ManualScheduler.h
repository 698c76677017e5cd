#pragma once

#include "QMHost/Clock.h"
#include "QMHost/Scheduler.h"

#include <memory>

namespace qm::host {

/// Time and queues stepped by hand. Every queue's tasks run on the thread that steps it, in the order they fall due,
/// and only inside runUntilIdle(), advance() and a serial queue's runAndWait(). Other threads may post and read the
/// time. Sleeping moves the clock on at once. Local time is UTC.
class ManualScheduler final : public Scheduler, public Clock {
public:
    /// Starts at uptime 1000 and at noon on 1 March 2025.
    ManualScheduler();
    ~ManualScheduler() override;

    /// Runs what is due now, and what that makes due now.
    void runUntilIdle();
    /// Moves the clock on, stopping at each timer to run it.
    void advance(double seconds);
    void setNow(Date date);
    /// While held, a serial queue of this name runs nothing, as if it hung; "" names the background.
    void hold(const std::string& queueName, bool held);
    /// Tasks and timers waiting on any queue.
    std::size_t pendingCount() const;

    TaskQueue& main() override;
    std::shared_ptr<SerialQueue> makeSerialQueue(std::string name, Priority priority) override;
    void runInBackground(Priority priority, Task task) override;

    double uptime() const override;
    Date now() const override;
    CivilTime local(Date date) const override;
    void sleepUntil(double uptime) override;

private:
    struct State;
    class Queue;

    std::shared_ptr<State> state;
    std::shared_ptr<SerialQueue> mainQueue;
    std::shared_ptr<SerialQueue> background;
};

} // namespace qm::host
