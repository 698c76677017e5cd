#pragma once

#include "QMHost/Workspace.h"
#include "QMHost/linux/peers/PeerDirectory.h"
#include "QMHost/linux/x11/X11Connection.h"

#include <mutex>

namespace qm::host {

/// The running applications are the peers that have announced themselves; the one in front owns X11's active window.
class LinuxWorkspace : public Workspace {
public:
    LinuxWorkspace(PeerDirectory& peers, X11Connection& x, TaskQueue& main, RunningApplication own);

    std::vector<RunningApplication> runningApplications() const override { return peers.applications(); }
    std::optional<RunningApplication> frontApplication() const override;
    bool isRunning(const RunningApplication& application) const override;
    Subscription onActivated(ApplicationObserver observer) override { return activated.add(std::move(observer)); }
    Subscription onTerminated(ApplicationObserver observer) override { return peers.onEnded(std::move(observer)); }

private:
    void readFront();
    RunningApplication identified(const RunningApplication& windowOwner) const;

    PeerDirectory& peers;
    X11Connection& x;
    TaskQueue& main;
    const RunningApplication own;

    std::mutex readingMutex;
    mutable std::mutex mutex;
    /// As its window names it: a process id and a name.
    std::optional<RunningApplication> front;

    Observers<const RunningApplication&> activated;
    Lifetime lifetime;
    Subscription listening;
};

} // namespace qm::host
