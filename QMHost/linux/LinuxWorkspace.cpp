#include "QMHost/linux/LinuxWorkspace.h"

#include "QMHost/linux/x11/X11Windows.h"

#include <cerrno>
#include <csignal>

namespace qm::host {

namespace {

std::optional<RunningApplication> activeWindowOwner(X11Connection& x) {
    const xcb_window_t window = x.number(x.requestProperty(x.root(), "_NET_ACTIVE_WINDOW")).value_or(XCB_NONE);
    if (window == XCB_NONE)
        return std::nullopt;
    const auto pid = x.requestProperty(window, "_NET_WM_PID");
    const auto windowClass = x.requestProperty(window, "WM_CLASS");
    RunningApplication owner{.pid = static_cast<ProcessID>(x.number(pid).value_or(0)),
                             .name = ownerNameIn(x.text(windowClass))};
    // A window that has just been closed names nobody.
    return owner == RunningApplication{} ? std::nullopt : std::optional(owner);
}

bool isSameApplication(const RunningApplication& one, const RunningApplication& other) {
    return one.pid == other.pid && (one.pid != 0 || one.name == other.name);
}

} // namespace

LinuxWorkspace::LinuxWorkspace(PeerDirectory& peers, X11Connection& x, TaskQueue& main, RunningApplication own)
    : peers(peers), x(x), main(main), own(std::move(own)), listening(x.listen([this](const xcb_generic_event_t& event) {
          if (this->x.changes(event, "_NET_ACTIVE_WINDOW"))
              readFront();
      })) {
    x.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
    readFront();
}

void LinuxWorkspace::readFront() {
    const std::scoped_lock reading(readingMutex);
    const std::optional<RunningApplication> owner = activeWindowOwner(x);
    const std::scoped_lock lock(mutex);
    const std::optional<RunningApplication> before = std::exchange(front, owner);
    if (owner && !(before && isSameApplication(*before, *owner)))
        main.post(lifetime.guard([this, owner] { activated.notify(identified(*owner)); }));
}

RunningApplication LinuxWorkspace::identified(const RunningApplication& windowOwner) const {
    return windowOwner.pid == own.pid ? own : application(windowOwner.pid).value_or(windowOwner);
}

std::optional<RunningApplication> LinuxWorkspace::frontApplication() const {
    std::unique_lock lock(mutex);
    const std::optional<RunningApplication> owner = front;
    lock.unlock();
    return owner ? std::optional(identified(*owner)) : std::nullopt;
}

bool LinuxWorkspace::isRunning(const RunningApplication& application) const {
    const bool isPeer = application.pid != own.pid && !application.bundleID.empty();
    if (isPeer)
        return peers.isRunning(application.pid);
    return application.pid > 0 && (kill(application.pid, 0) == 0 || errno == EPERM);
}

} // namespace qm::host
