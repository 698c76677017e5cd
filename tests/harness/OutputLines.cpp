/*
 * Collects a child's output in a buffer that the process handlers fill and next() empties line by
 * line, with a mutex and a condition variable between them.
 */
#include "tests/harness/OutputLines.h"

#include "tests/support/Waiting.h"

#include <condition_variable>
#include <mutex>

namespace qm::testing {

struct OutputLines::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::string unread;
    bool ended = false;
};

OutputLines::OutputLines() : shared(std::make_shared<Shared>()) {}

host::ProcessHandlers OutputLines::handlers() const {
    // Holds its own reference to the state, so a call that comes after the OutputLines is gone
    // still finds it alive.
    const auto onOutput = [shared = shared](std::string_view bytes) {
        const std::scoped_lock lock(shared->mutex);
        shared->unread += bytes;
        shared->changed.notify_all();
    };
    const auto onExit = [shared = shared](host::ExitStatus) {
        const std::scoped_lock lock(shared->mutex);
        shared->ended = true;
        shared->changed.notify_all();
    };
    return {.onOutput = onOutput, .onExit = onExit};
}

std::optional<std::string> OutputLines::next() {
    std::unique_lock lock(shared->mutex);
    std::size_t end = std::string::npos;
    shared->changed.wait_for(lock, std::chrono::duration<double>(patience), [&] {
        // The search comes before the look at ended, so whole lines that arrived before the exit
        // are still handed out.
        end = shared->unread.find('\n');
        return end != std::string::npos || shared->ended;
    });
    if (end == std::string::npos)
        return std::nullopt;
    std::string line = shared->unread.substr(0, end);
    shared->unread.erase(0, end + 1);
    return line;
}

} // namespace qm::testing
