#pragma once

#include "QMHost/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm {

/// A sender's thread. It takes one step after another, and each says how long it is until the next. A wake-up is
/// never missed: one that comes during a step brings another step after it. Any thread may use it.
class PacedThread {
public:
    /// Gives the seconds to wait, or none to wait until woken. It must own what it uses.
    using Step = std::function<std::optional<double>()>;

    /// Takes its first step when it is woken.
    PacedThread(host::Scheduler& scheduler, std::string name, Step step);
    PacedThread(const PacedThread&) = delete;
    PacedThread& operator=(const PacedThread&) = delete;
    ~PacedThread() { shutdown(); }

    void wake();
    /// The thread ends after the step that it may be taking. Never waits.
    void shutdown();
    /// Tells whether it has been shut down and its last step is over.
    bool waitUntilEnded(double timeout) const;

private:
    struct Loop;

    const std::shared_ptr<Loop> loop;
};

} // namespace qm
