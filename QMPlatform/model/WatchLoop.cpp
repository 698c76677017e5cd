#include "QMPlatform/model/WatchLoop.h"

#include <utility>

namespace qm {

WatchLoop::WatchLoop(host::Scheduler& scheduler, std::string queueName)
    : scheduler(scheduler), queue(scheduler.makeSerialQueue(std::move(queueName), host::Priority::utility)) {}

void WatchLoop::start(EventHandler handler) {
    queue->post([loop = shared_from_this(), handler = std::move(handler)] {
        if (std::exchange(loop->running, true))
            return;
        loop->onEvent = handler;
        loop->begin();
    });
}

void WatchLoop::stop() {
    queue->runAndWait([this] {
        running = false;
        onEvent = nullptr;
        cancelTimer();
        end();
    });
}

void WatchLoop::expectTabs(std::optional<ExpectedTabs> tabs) {
    queue->post([loop = shared_from_this(), tabs] {
        if (!loop->running)
            return;
        loop->expect(tabs);
        loop->scan();
    });
}

void WatchLoop::scan() {
    if (!running)
        return;
    std::vector<ConnectEvent> events = look();
    if (events.empty() || !onEvent)
        return;
    scheduler.main().post([handler = onEvent, events = std::move(events)] {
        for (const ConnectEvent& event : events)
            handler(event);
    });
}

void WatchLoop::schedule(double delay) {
    timer = queue->after(delay, [weak = weak_from_this()] {
        if (const auto loop = weak.lock())
            loop->scan();
    });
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

} // namespace qm
