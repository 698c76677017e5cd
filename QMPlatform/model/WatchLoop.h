#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/FolderWatcher.h"
#include "QMHost/Scheduler.h"
#include "QMPlatform/model/SendWatcher.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// The side of a send watcher that lives on its serial queue: it scans when a timer or a folder change says so, and
/// hands each scan's events to the main queue. A watcher derives its own loop from this, holds it in a shared_ptr
/// and forwards start(), stop() and expectTabs() to it.
class WatchLoop : public std::enable_shared_from_this<WatchLoop> {
public:
    using EventHandler = SendWatcher::EventHandler;

    /// No scan is timed sooner than this many seconds ahead.
    static constexpr double shortestDelay = 0.05;

    /// How late a scan may come, so that the system can wake once for it and other timers: a quarter of a second for
    /// waits of a second or more, and for shorter ones `shortLeeway`.
    static constexpr double longLeeway = 0.25;
    static constexpr double usualShortLeeway = 0.02;

    WatchLoop(host::Scheduler& scheduler, std::string queueName, double shortLeeway = usualShortLeeway);
    virtual ~WatchLoop() = default;

    /// Ignored while it runs.
    void start(EventHandler handler);
    /// Doesn't wait for a scan in progress, which may hang on a dead drive; that scan's events are dropped. Those
    /// that were already handed to the main queue still arrive.
    void stop();
    /// Scans at once, since the expectation may complete a send. Ignored unless it runs.
    void expectTabs(std::optional<ExpectedTabs> tabs);
    /// Runs the task on the queue unless the loop is gone by then: the way to hand it its watcher's other callbacks.
    void post(host::Task task);

protected:
    // Everything from here on runs on the queue.

    /// Takes the baseline, and arms the timer or the folder watch.
    virtual void begin() = 0;
    /// Lists, updates the trackers and times the next scan.
    virtual std::vector<ConnectEvent> look() = 0;
    virtual void expect(std::optional<ExpectedTabs> tabs) = 0;
    /// Drops the trackers and the folder watch.
    virtual void end() = 0;

    void scan();
    /// Replaces the timer of the next scan.
    void schedule(double delay);
    void cancelTimer() { timer.cancel(); }
    /// Empty when the folder can't be watched.
    Subscription watch(host::FolderWatcher& watcher, const Path& folder,
                       std::function<void(host::FolderChange)> onChange);

    /// Calls one of the engine's callbacks, when it is set, on the main queue.
    template <class Callback, class... Arguments>
    void tell(const Callback& callback, Arguments... arguments) {
        if (callback)
            scheduler.main().post([=] { callback(arguments...); });
    }

private:
    bool isRunning() const { return runsAfterStops == stops.load(); }
    host::Task whileAlive(host::Task task);

    host::Scheduler& scheduler;
    std::shared_ptr<host::SerialQueue> queue;
    double shortLeeway;
    host::Timer timer;
    EventHandler onEvent;
    /// Counted by the caller, so that a stop holds at once; and the count at which the queue last began.
    std::atomic<std::int64_t> stops = 0;
    std::optional<std::int64_t> runsAfterStops;
};

} // namespace qm
