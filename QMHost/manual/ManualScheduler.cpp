/*
 * Steps a clock and its queues by hand. Each queue registers its agenda as a lane in the shared
 * state; advance() picks the lane with the earliest entry, moves the clock there and runs it,
 * until nothing is due by the end. The mutex guards lanes and holds but is free while a task runs,
 * so a task may itself make or hold queues.
 */
#include "QMHost/manual/ManualScheduler.h"

#include "QMHost/AgendaQueue.h"

#include <atomic>
#include <set>
#include <vector>

namespace qm::host {

struct ManualScheduler::State {
    struct Lane {
        std::string name;
        std::shared_ptr<Agenda> agenda;
    };

    /// The agenda with the earliest entry due by `limit`, among the queues that aren't held.
    std::shared_ptr<Agenda> earliest(double limit) {
        const std::lock_guard lock(mutex);
        std::shared_ptr<Agenda> found;
        // The largest second number lets an entry due exactly at `limit` still compare as less.
        Agenda::Slot first{limit, UINT64_MAX};
        for (const Lane& lane : lanes) {
            if (const auto next = lane.agenda->next(); next && *next < first && !held.contains(lane.name)) {
                first = *next;
                found = lane.agenda;
            }
        }
        return found;
    }

    // Keeps the later time, so an overdue entry can't turn the clock back: at 1005, one due at
    // 1003 leaves it at 1005.
    void moveTo(double moment) { uptime = std::max(uptime.load(), moment); }

    std::atomic<double> uptime = 1000;
    // Added to the uptime it gives the date: 1'740'829'400 + 1000 is the starting noon.
    std::atomic<double> dateAtUptimeZero = 1'740'830'400 - 1000;
    std::mutex mutex;
    std::vector<Lane> lanes;
    std::set<std::string> held;
};

class ManualScheduler::Queue final : public AgendaQueue<SerialQueue> {
public:
    Queue(const Clock& clock, State& state, std::string name) : AgendaQueue(clock) {
        const std::lock_guard lock(state.mutex);
        state.lanes.push_back({std::move(name), agenda});
    }
    // The lane shares the agenda and keeps it alive after the queue, so the timers have to be
    // dropped here.
    ~Queue() override { agenda->dropTimers(); }

    void runAndWait(Task task) override {
        bool done = false;
        // Goes behind what already waits, which the loop runs first on the calling thread.
        // Capturing by reference works because the loop ends only once this has run.
        post([&] {
            task();
            done = true;
        });
        while (!done)
            agenda->takeDue(clock.uptime())();
    }

private:
    void agendaChanged() override {}
};

ManualScheduler::ManualScheduler()
    : state(std::make_shared<State>()), mainQueue(std::make_shared<Queue>(*this, *state, "main")),
      background(std::make_shared<Queue>(*this, *state, "")) {}

ManualScheduler::~ManualScheduler() = default;

void ManualScheduler::runUntilIdle() {
    advance(0);
}

void ManualScheduler::advance(double seconds) {
    // A hair over, so that ten steps of 0.1 s reach a timer set for 1 s.
    constexpr double rounding = 1e-9;
    const double end = uptime() + seconds;
    // The limit is worked out anew each round, as a task may sleep and take the clock past `end`.
    while (const auto agenda = state->earliest(std::max(end, uptime()) + rounding)) {
        if (const auto next = agenda->next())
            state->moveTo(next->first);
        if (const Task task = agenda->takeDue(uptime()))
            task();
    }
    state->moveTo(end);
}

void ManualScheduler::setNow(Date date) {
    // Only the offset changes; uptime, and with it when timers fall due, stays put.
    state->dateAtUptimeZero = date.since1970 - uptime();
}

void ManualScheduler::hold(const std::string& queueName, bool held) {
    const std::lock_guard lock(state->mutex);
    if (held)
        state->held.insert(queueName);
    else
        state->held.erase(queueName);
}

std::size_t ManualScheduler::pendingCount() const {
    const std::lock_guard lock(state->mutex);
    std::size_t count = 0;
    for (const State::Lane& lane : state->lanes)
        count += lane.agenda->size();
    return count;
}

TaskQueue& ManualScheduler::main() {
    return *mainQueue;
}

std::shared_ptr<SerialQueue> ManualScheduler::makeSerialQueue(std::string name, Priority) {
    return std::make_shared<Queue>(*this, *state, std::move(name));
}

void ManualScheduler::runInBackground(Priority, Task task) {
    background->post(std::move(task));
}

double ManualScheduler::uptime() const {
    return state->uptime;
}

Date ManualScheduler::now() const {
    return {state->dateAtUptimeZero + uptime()};
}

CivilTime ManualScheduler::local(Date date) const {
    return CivilTime::of(date, 0);
}

void ManualScheduler::sleepUntil(double uptime) {
    state->moveTo(uptime);
}

} // namespace qm::host
