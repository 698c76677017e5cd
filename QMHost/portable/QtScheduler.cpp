/*
 * Runs tasks on Qt's event loop or on threads. Both kinds of queue take due tasks from an agenda,
 * and agendaChanged wakes whoever runs them: MainQueue posts itself an event, and ThreadQueue
 * raises a Signal that its loop waits on. A background task gets a thread to itself and no queue.
 * Every thread is counted in Threads, on which the scheduler's destructor waits.
 */
#include "QMHost/portable/QtScheduler.h"

#include "QMCore/support/Numbers.h"
#include "QMHost/AgendaQueue.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <future>
#include <thread>

namespace qm::host {
namespace {

/// Longer waits are made in pieces, so that no delay overflows a timer.
constexpr double longestWait = 86'400;

} // namespace

class QtScheduler::MainQueue final : public AgendaQueue<TaskQueue>, private QObject {
public:
    using AgendaQueue::AgendaQueue;

private:
    void agendaChanged() override {
        // Ten changes before the event is handled post one event, not ten.
        if (!wakePosted.exchange(true))
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

    void customEvent(QEvent*) override {
        // Cleared before the agenda is read, so that a change from now on posts a new event and
        // isn't missed.
        wakePosted = false;
        runOne();
    }

    void timerEvent(QTimerEvent*) override { runOne(); }

    /// The next wake-up is arranged before the task runs, because the task may open an alert and stay in its loop.
    void runOne() {
        const double now = clock.uptime();
        // One task for each wake-up, so that Qt gets to its own events in between.
        const Task task = agenda->takeDue(now);
        timer.stop();
        // A task that is already due gets an event instead of a timer. Otherwise, with `now` at 10
        // and a wake-up at 12.25, the timer is set to 2250 ms, rounded up so as not to fire early.
        if (const auto next = agenda->next(); next && next->first <= now)
            agendaChanged();
        else if (const auto wake = agenda->wakeAt())
            timer.start(static_cast<int>(std::ceil(std::min(*wake - now, longestWait) * 1000)), Qt::PreciseTimer, this);
        if (task)
            task();
    }

    QBasicTimer timer;
    std::atomic<bool> wakePosted = false;
};

class QtScheduler::ThreadQueue final : public AgendaQueue<SerialQueue> {
public:
    using AgendaQueue::AgendaQueue;

    ~ThreadQueue() override {
        // After this the loop still runs what is due, and then its thread ends.
        agenda->dropTimers();
        signal->raise(true);
    }

    // The task can be captured by reference because the caller stays until it has run. Not for the
    // queue's own thread, which would wait for itself.
    void runAndWait(Task task) override {
        const auto done = std::make_shared<std::promise<void>>();
        post([&task, done] {
            task();
            done->set_value();
        });
        done->get_future().wait();
    }

    /// What the queue's thread runs. It shares the agenda, so it can outlive the queue.
    Task loop() const {
        // The clock is held by reference, so it must outlive the thread and not just the queue.
        return [&clock = clock, agenda = agenda, signal = signal] {
            bool released = false;
            while (true) {
                while (const Task task = agenda->takeDue(clock.uptime()))
                    task();
                // Looked at only after the due tasks have run, so that those posted before the
                // queue was let go aren't lost.
                if (released)
                    return;
                const auto wake = agenda->wakeAt();
                released = signal->wait(wake ? *wake - clock.uptime() : longestWait);
            }
        };
    }

private:
    class Signal {
    public:
        void raise(bool last) {
            const std::lock_guard lock(mutex);
            // Remembers a signal raised while the loop was busy with a task. The next wait then
            // returns at once.
            raised = true;
            released = last;
            condition.notify_one();
        }

        /// Tells whether the queue has been let go.
        bool wait(double seconds) {
            std::unique_lock lock(mutex);
            condition.wait_for(lock, std::chrono::duration<double>(clamped(seconds, 0, longestWait)),
                               [this] { return raised; });
            raised = false;
            return released;
        }

    private:
        std::mutex mutex;
        std::condition_variable condition;
        bool raised = false;
        bool released = false;
    };

    void agendaChanged() override { signal->raise(false); }

    const std::shared_ptr<Signal> signal = std::make_shared<Signal>();
};

struct QtScheduler::Threads {
    void count(int change) {
        const std::lock_guard lock(mutex);
        running += change;
        changed.notify_all();
    }

    void waitForAll() {
        std::unique_lock lock(mutex);
        // A thread that hangs holds this up for 30 seconds at most. It shares the ownership of
        // this object, so it can still count itself out later.
        changed.wait_for(lock, std::chrono::seconds(30), [this] { return running == 0; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

QtScheduler::QtScheduler(const Clock& clock, ThreadSetup setUpThread)
    : clock(clock), setUpThread(std::move(setUpThread)), mainQueue(std::make_unique<MainQueue>(clock)),
      threads(std::make_shared<Threads>()) {}

QtScheduler::~QtScheduler() {
    threads->waitForAll();
}

TaskQueue& QtScheduler::main() {
    return *mainQueue;
}

std::shared_ptr<SerialQueue> QtScheduler::makeSerialQueue(std::string name, Priority priority) {
    auto queue = std::make_shared<ThreadQueue>(clock);
    startThread(std::move(name), priority, queue->loop());
    return queue;
}

void QtScheduler::runInBackground(Priority priority, Task task) {
    startThread("Quillmar.background", priority, std::move(task));
}

void QtScheduler::startThread(std::string name, Priority priority, Task body) {
    // Counted before the thread exists, or the destructor could find zero while one is about to
    // start.
    threads->count(+1);
    std::thread([threads = threads, setUp = setUpThread, name = std::move(name), priority,
                 body = std::move(body)]() mutable {
        if (setUp)
            setUp(name, priority);
        // Destroys the body, with all it captured, before the thread is counted out.
        std::exchange(body, nullptr)();
        threads->count(-1);
    }).detach();
}

} // namespace qm::host
