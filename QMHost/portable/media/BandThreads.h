#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::host {

/// A few threads that share a picture's bands out with the thread that asks. They sleep between pictures, and touch
/// no file, so they can always be joined.
class BandThreads {
public:
    explicit BandThreads(int helpers);
    ~BandThreads();
    BandThreads(const BandThreads&) = delete;
    BandThreads& operator=(const BandThreads&) = delete;

    /// Runs jobs 0 to count - 1, on the calling thread too, and returns when all have run. From one thread at a time.
    void run(int count, const std::function<void(int job)>& job);

private:
    void help();
    void takeJobs(std::unique_lock<std::mutex>& lock);

    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable finished;
    const std::function<void(int)>* job = nullptr;
    int count = 0;
    int next = 0;
    int unfinished = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

} // namespace qm::host
