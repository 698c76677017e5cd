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
    using Interface::after;
    Timer after(double seconds, double leeway, Task task) override {
        return schedule(seconds, std::nullopt, leeway, std::move(task));
    }
    Timer every(double seconds, Task task) override { return schedule(seconds, seconds, 0, std::move(task)); }

protected:
    /// Called on the thread that added something.
    virtual void agendaChanged() = 0;

    const Clock& clock;
    const std::shared_ptr<Agenda> agenda = std::make_shared<Agenda>();

private:
    Timer schedule(double delay, std::optional<double> interval, double leeway, Task task) {
        Timer timer = agenda->addTimer(dueAfter(clock.uptime(), delay), interval, leeway, std::move(task));
        agendaChanged();
        return timer;
    }
};

} // namespace qm::host
