/*
 * Keeps tasks and timers in one map sorted by due time, then by a sequence number, so that the
 * first entry is the next to run. takeDue() hands out work as a closure, which the caller runs
 * once the lock is released, so a task may itself add or cancel entries. The mutex guards the map
 * and the slots: insert() expects it to be held already, while cancel() takes it.
 */
#include "QMHost/Agenda.h"

#include "QMCore/support/Numbers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

namespace qm::host {

struct Agenda::Entry {
    Task task;
    bool isTimer = false;
    std::optional<double> interval;
    double leeway = 0;
    Slot slot;
    /// An alert's loop runs the queue from inside a task; a repeating timer must not enter itself.
    bool running = false;
};

void Agenda::addTask(double due, Task task) {
    const std::lock_guard lock(mutex);
    insert(due, std::make_shared<Entry>(Entry{std::move(task)}));
}

Timer Agenda::addTimer(double due, std::optional<double> interval, double leeway, Task task) {
    constexpr double shortestInterval = 0.0001;
    // takeDue() divides by the interval, so it must stay above zero.
    if (interval)
        interval = atLeast(*interval, shortestInterval);
    const double slack = interval ? 0 : atLeast(leeway, 0);
    const auto entry = std::make_shared<Entry>(Entry{std::move(task), true, interval, slack});
    const std::lock_guard lock(mutex);
    insert(due, entry);
    // The weak pointers let a Timer outlive the agenda and its entry; cancelling then does
    // nothing.
    return Timer([weakAgenda = weak_from_this(), weakEntry = std::weak_ptr(entry)] {
        const auto agenda = weakAgenda.lock();
        if (const auto waiting = weakEntry.lock(); agenda && waiting)
            agenda->cancel(*waiting);
    });
}

void Agenda::dropTimers() {
    // Freed after the lock is let go: what a task holds may use this agenda as it dies.
    std::vector<std::shared_ptr<Entry>> dropped;
    const std::lock_guard lock(mutex);
    for (const auto& [slot, entry] : entries)
        if (entry->isTimer)
            dropped.push_back(entry);
    for (const auto& entry : dropped)
        entries.erase(entry->slot);
}

std::optional<Agenda::Slot> Agenda::next() const {
    const std::lock_guard lock(mutex);
    return entries.empty() ? std::nullopt : std::optional(entries.begin()->first);
}

std::optional<double> Agenda::wakeAt() const {
    const std::lock_guard lock(mutex);
    std::optional<double> wake;
    double latest = std::numeric_limits<double>::infinity();
    for (const auto& [slot, entry] : entries) {
        // Entries due at 10 with a leeway of 5, at 12 with none and at 14 give 12: the second
        // pulls the limit in from 15 to 12, which leaves out the third.
        if (slot.first > latest)
            break;
        wake = slot.first;
        latest = std::min(latest, slot.first + entry->leeway);
    }
    return wake;
}

std::size_t Agenda::size() const {
    const std::lock_guard lock(mutex);
    return entries.size();
}

Task Agenda::takeDue(double now) {
    const std::lock_guard lock(mutex);
    if (entries.empty() || entries.begin()->first.first > now)
        return nullptr;
    auto entry = std::move(entries.extract(entries.begin()).mapped());
    if (const auto interval = entry->interval) {
        const double due = entry->slot.first;
        // Missed turns are skipped and the rhythm is kept: due at 10 every 3 seconds and taken at
        // 17, it is next due at 19.
        insert(due + (std::floor((now - due) / *interval) + 1) * *interval, entry);
    }
    return [entry = std::move(entry)] {
        if (std::exchange(entry->running, true))
            return;
        entry->task();
        entry->running = false;
    };
}

void Agenda::insert(double due, const std::shared_ptr<Entry>& entry) {
    static std::atomic<std::uint64_t> sequence;
    // The number lets entries due at the same time run in the order they were inserted.
    entry->slot = {due, ++sequence};
    entries.emplace(entry->slot, entry);
}

void Agenda::cancel(Entry& entry) {
    const std::lock_guard lock(mutex);
    // A one-shot timer already taken has no entry here, and as numbers aren't reused, its old slot
    // can't match another's.
    entries.erase(entry.slot);
}

double dueAfter(double now, double seconds) {
    return now + atLeast(seconds, 0);
}

} // namespace qm::host
