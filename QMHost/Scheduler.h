#pragma once

#include "QMCore/support/Lifetime.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace qm::host {

using Task = std::function<void()>;
/// Delayed work that is cancelled when this handle is. Cancelled on its own queue, it is sure not to run afterwards.
using Timer = Subscription;

enum class Priority { utility, userInitiated, userInteractive };

/// Runs tasks one at a time, in order. Any thread may add to it.
class TaskQueue {
public:
    virtual ~TaskQueue() = default;

    /// Never runs the task inside the call.
    virtual void post(Task task) = 0;
    /// Never runs early.
    Timer after(double seconds, Task task) { return after(seconds, 0, std::move(task)); }
    /// Never runs early, and may run up to `leeway` seconds late, so that one wake-up can serve several timers.
    virtual Timer after(double seconds, double leeway, Task task) = 0;
    /// First after one interval, then at a steady pace; beats that were missed are dropped.
    virtual Timer every(double seconds, Task task) = 0;

    /// Delayed work that nobody will cancel.
    void postAfter(double seconds, Task task) { after(seconds, std::move(task)).detach(); }
};

/// A queue with a thread of its own. Letting go of it never blocks: tasks already posted still run, timers don't.
class SerialQueue : public TaskQueue {
public:
    /// Runs the task after those already posted, and waits for it.
    virtual void runAndWait(Task task) = 0;
};

/// Lives as long as the process, so tasks may keep a reference to it.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    /// Its tasks and timers also run under open menus and alerts.
    virtual TaskQueue& main() = 0;
    virtual std::shared_ptr<SerialQueue> makeSerialQueue(std::string name, Priority priority) = 0;
    /// Runs the task beside all others; it may block for good without holding anything up, quitting included.
    virtual void runInBackground(Priority priority, Task task) = 0;

    /// Runs `work` on the queue and hands its result to `reply` on the main queue. `work` must own what it uses, and
    /// `reply` is guarded by its owner's Lifetime.
    template <class Work, class Reply>
    void ask(TaskQueue& queue, Work work, Reply reply) {
        queue.post(replying(std::move(work), std::move(reply)));
    }
    template <class Work, class Reply>
    void askInBackground(Priority priority, Work work, Reply reply) {
        runInBackground(priority, replying(std::move(work), std::move(reply)));
    }

private:
    template <class Work, class Reply>
    Task replying(Work work, Reply reply) {
        return [this, work = std::move(work), reply = std::move(reply)]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                work();
                main().post(std::move(reply));
            } else {
                main().post([result = work(), reply = std::move(reply)]() mutable { reply(std::move(result)); });
            }
        };
    }
};

} // namespace qm::host
