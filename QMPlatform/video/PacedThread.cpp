/*
 * Runs a step function turn by turn on a serial queue. A turn calls the step with the mutex
 * released, so that wake() and shutdown() need not wait for it, and then sets a timer from the
 * seconds it gave. wake() posts a turn, and shutdown() drops the queue, which turns and wake-ups
 * check before they do anything.
 */
#include "QMPlatform/video/PacedThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qm {

struct PacedThread::Loop : std::enable_shared_from_this<Loop> {
    Loop(std::shared_ptr<host::SerialQueue> queue, Step step) : step(std::move(step)), queue(std::move(queue)) {}

    host::Task nextTurn() {
        // The task holds the loop weakly: a turn that is still queued when the loop has gone does
        // nothing.
        return [weak = weak_from_this()] {
            if (const auto loop = weak.lock())
                loop->turn();
        };
    }

    void turn() {
        std::unique_lock lock(mutex);
        if (!queue)
            return;
        // Cleared before the step, so that a wake-up during it posts another turn.
        woken = false;
        stepping = true;
        lock.unlock();
        const auto wait = step();
        lock.lock();
        stepping = false;
        if (queue)
            timer = wait ? queue->after(*wait, nextTurn()) : host::Timer();
        else
            ended.notify_all();
    }

    const Step step;
    std::mutex mutex;
    std::condition_variable ended;
    /// Null once it is shut down: letting go of the queue is what ends the thread.
    std::shared_ptr<host::SerialQueue> queue;
    host::Timer timer;
    /// A turn is queued, so that wake-ups don't pile up behind a step that hangs.
    bool woken = false;
    bool stepping = false;
};

PacedThread::PacedThread(host::Scheduler& scheduler, std::string name, Step step)
    : loop(std::make_shared<Loop>(scheduler.makeSerialQueue(std::move(name), host::Priority::userInteractive),
                                  std::move(step))) {}

void PacedThread::wake() {
    const std::lock_guard lock(loop->mutex);
    if (loop->queue && !std::exchange(loop->woken, true))
        loop->queue->post(loop->nextTurn());
}

void PacedThread::shutdown() {
    const std::lock_guard lock(loop->mutex);
    loop->timer.cancel();
    loop->queue.reset();
    loop->ended.notify_all();
}

bool PacedThread::waitUntilEnded(double timeout) const {
    std::unique_lock lock(loop->mutex);
    return loop->ended.wait_for(lock, std::chrono::duration<double>(timeout),
                                [this] { return !loop->queue && !loop->stepping; });
}

} // namespace qm
