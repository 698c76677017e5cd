/*
 * Passes every call on to a ManualScheduler, but wraps each serial queue it makes so that one-shot
 * timers leave a note on their way through. All the wrapped queues write to the recorder's one
 * list, which therefore shows the order across queues. Work for the main queue or the background
 * goes straight through, unnoted.
 */
#pragma once

#include "QMHost/manual/ManualScheduler.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm::testing {

/// The hand-stepped queues, with a note of the delay and leeway of every one-shot timer set on a serial queue.
class LeewayRecorder final : public host::Scheduler {
public:
    explicit LeewayRecorder(host::ManualScheduler& time) : time(time) {}

    /// Delay and leeway, in the order the timers were set.
    std::vector<std::pair<double, double>> timers;

    host::TaskQueue& main() override { return time.main(); }
    std::shared_ptr<host::SerialQueue> makeSerialQueue(std::string name, host::Priority priority) override {
        return std::make_shared<Noting>(time.makeSerialQueue(std::move(name), priority), timers);
    }
    void runInBackground(host::Priority priority, host::Task task) override {
        time.runInBackground(priority, std::move(task));
    }

private:
    // Refers to the recorder's list rather than owning one, so the recorder must outlive any call
    // to after on its queues.
    class Noting final : public host::SerialQueue {
    public:
        Noting(std::shared_ptr<host::SerialQueue> queue, std::vector<std::pair<double, double>>& timers)
            : queue(std::move(queue)), timers(timers) {}

        using SerialQueue::after;
        void post(host::Task task) override { queue->post(std::move(task)); }
        host::Timer after(double seconds, double leeway, host::Task task) override {
            // Noted before the timer is set: after(2, 0.5, task) adds {2, 0.5}, and the entry
            // stays whether or not the task ever runs.
            timers.emplace_back(seconds, leeway);
            return queue->after(seconds, leeway, std::move(task));
        }
        host::Timer every(double seconds, host::Task task) override { return queue->every(seconds, std::move(task)); }
        void runAndWait(host::Task task) override { queue->runAndWait(std::move(task)); }

    private:
        std::shared_ptr<host::SerialQueue> queue;
        std::vector<std::pair<double, double>>& timers;
    };

    host::ManualScheduler& time;
};

} // namespace qm::testing
