/*
 * Shares a batch of numbered jobs between helper threads and the calling thread. run() publishes
 * the batch under the mutex, wakes the helpers through `work`, takes jobs itself, then waits on
 * `finished` for those that helpers still run. The one mutex guards the batch's state and is let
 * go only while a job runs.
 */
#include "QMHost/portable/media/BandThreads.h"

namespace qm::host {

BandThreads::BandThreads(int helpers) {
    for (int helper = 0; helper < helpers; ++helper)
        threads.emplace_back([this] { help(); });
}

BandThreads::~BandThreads() {
    {
        const std::scoped_lock lock(mutex);
        stopping = true;
    }
    work.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void BandThreads::run(int jobs, const std::function<void(int job)>& each) {
    std::unique_lock lock(mutex);
    job = &each;
    count = jobs;
    next = 0;
    unfinished = jobs;
    work.notify_all();
    takeJobs(lock);
    finished.wait(lock, [this] { return unfinished == 0; });
    job = nullptr;
}

void BandThreads::help() {
    std::unique_lock lock(mutex);
    for (;;) {
        work.wait(lock, [this] { return stopping || (job && next < count); });
        if (stopping)
            return;
        takeJobs(lock);
    }
}

/// With the lock held, until no job is left to take.
void BandThreads::takeJobs(std::unique_lock<std::mutex>& lock) {
    while (job && next < count) {
        const int number = next++;
        // The reference outlives the unlocked call: run() can't return while this job still counts
        // in `unfinished`.
        const std::function<void(int)>& current = *job;
        lock.unlock();
        current(number);
        lock.lock();
        if (--unfinished == 0)
            finished.notify_all();
    }
}

} // namespace qm::host
