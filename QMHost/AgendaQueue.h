#pragma once

#include "QMHost/Agenda.h"
#include "QMHost/Clock.h"

#include <memory>

namespace qm::host {

/// A queue that files its work in an Agenda, and leaves the running of it to a subclass.
template <class Interface>
class AgendaQueue : public Interface {
public:
    explicit AgendaQueue(const Clock& clock) : clock(clock) {}

    void post(Task task) override {
        agenda->addTask(clock.uptime(), std::move(task));
        agendaChanged();
    }
    Timer after(double seconds, Task task) override { return schedule(seconds, std::nullopt, std::move(task)); }
    Timer every(double seconds, Task task) override { return schedule(seconds, seconds, std::move(task)); }

protected:
    /// Called on the thread that added something.
    virtual void agendaChanged() = 0;

    const Clock& clock;
    const std::shared_ptr<Agenda> agenda = std::make_shared<Agenda>();

private:
    Timer schedule(double delay, std::optional<double> interval, Task task) {
        Timer timer = agenda->addTimer(dueAfter(clock.uptime(), delay), interval, std::move(task));
        agendaChanged();
        return timer;
    }
};

} // namespace qm::host
