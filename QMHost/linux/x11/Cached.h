#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

namespace qm::host {

/// Something asked of the X server only when an event has said that it changed. Any thread may use it.
template <class T>
class Cached {
public:
    explicit Cached(std::function<T()> read) : read(std::move(read)) {}

    T get() const {
        const std::scoped_lock lock(mutex);
        // Cleared first, so that a change during the read isn't lost.
        if (stale.exchange(false))
            value = read();
        return value;
    }
    /// Never waits.
    void invalidate() { stale = true; }

private:
    std::function<T()> read;
    mutable std::atomic<bool> stale = true;
    mutable std::mutex mutex;
    mutable T value{};
};

} // namespace qm::host
