/*
 * Runs a watcher's scans on a serial queue and passes their events to the main queue. Callers only
 * post tasks and raise the stop count; the rest of the state belongs to the queue. Tasks hold the
 * loop weakly, so a pending one doesn't keep it alive.
 */
#include "QMPlatform/model/WatchLoop.h"

#include <utility>

namespace qm {

WatchLoop::WatchLoop(host::Scheduler& scheduler, std::string queueName, double shortLeeway)
    : scheduler(scheduler), queue(scheduler.makeSerialQueue(std::move(queueName), host::Priority::utility)),
      shortLeeway(shortLeeway) {}

void WatchLoop::start(EventHandler handler) {
    post([this, stopsAtStart = stops.load(), handler = std::move(handler)] {
        // A stop() made after this start() wins, even if this task runs late: the count taken was
        // 0, it is now 1, and nothing begins.
        if (isRunning() || stopsAtStart != stops)
            return;
        runsAfterStops = stopsAtStart;
        onEvent = handler;
        begin();
    });
}

void WatchLoop::stop() {
    // Raised before posting, so isRunning() turns false at once, even in the midst of a scan.
    ++stops;
    post([this] {
        onEvent = nullptr;
        cancelTimer();
        end();
    });
}

void WatchLoop::expectTabs(std::optional<ExpectedTabs> tabs) {
    post([this, tabs] {
        if (!isRunning())
            return;
        expect(tabs);
        scan();
    });
}

void WatchLoop::post(host::Task task) {
    queue->post(whileAlive(std::move(task)));
}

void WatchLoop::scan() {
    if (!isRunning())
        return;
    std::vector<ConnectEvent> events = look();
    // Checked again, as a stop may have come during look().
    if (events.empty() || !onEvent || !isRunning())
        return;
    // The handler is copied, because a stop may clear the member before the main queue gets here.
    scheduler.main().post([handler = onEvent, events = std::move(events)] {
        for (const ConnectEvent& event : events)
            handler(event);
    });
}

void WatchLoop::schedule(double delay) {
    timer = queue->after(delay, delay >= 1 ? longLeeway : shortLeeway, whileAlive([this] { scan(); }));
}

Subscription WatchLoop::watch(host::FolderWatcher& watcher, const Path& folder,
                              std::function<void(host::FolderChange)> onChange) {
    auto source = watcher.watch(folder, queue, [weak = weak_from_this(), onChange = std::move(onChange)](auto change) {
        // The handler may replace the watch that it belongs to, so it runs from a copy.
        if (const auto loop = weak.lock())
            std::function{onChange}(change);
    });
    return source ? std::move(*source) : Subscription();
}

// Needs a shared_ptr to own the loop already: during construction the weak pointer would be empty
// and the task would never run. The lock keeps the loop alive until the task ends.
host::Task WatchLoop::whileAlive(host::Task task) {
    return [weak = weak_from_this(), task = std::move(task)] {
        if (const auto loop = weak.lock())
            task();
    };
}

} // namespace qm
