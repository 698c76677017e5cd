#pragma once

#include "QMHost/Scheduler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace qm::host {

/// One queue's tasks and timers in the order they fall due: what all implementations of TaskQueue have in common.
/// Any thread may use it.
class Agenda : public std::enable_shared_from_this<Agenda> {
public:
    /// When an entry is due, and its place among all entries of the process that are due then.
    using Slot = std::pair<double, std::uint64_t>;

    void addTask(double due, Task task);
    /// A one-shot timer may run up to `leeway` seconds after it is due; a repeating one runs when due.
    Timer addTimer(double due, std::optional<double> interval, double leeway, Task task);
    void dropTimers();

    std::optional<Slot> next() const;
    /// When a queue with nothing due should wake: as late as the leeways allow, to run all that is due by then at
    /// once, but no later than the last entry that it takes in, so that a timer on its own runs when due.
    std::optional<double> wakeAt() const;
    std::size_t size() const;
    /// Takes the first entry off if it is due, and gives what to run for it; empty otherwise.
    Task takeDue(double now);

private:
    struct Entry;

    void insert(double due, const std::shared_ptr<Entry>& entry);
    void cancel(Entry& entry);

    mutable std::mutex mutex;
    std::map<Slot, std::shared_ptr<Entry>> entries;
};

/// The uptime `seconds` after `now`. A negative delay, or NaN, is none.
double dueAfter(double now, double seconds);

} // namespace qm::host
