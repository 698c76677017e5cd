#include "QMHost/linux/InotifyFolderWatcher.h"

#include "QMHost/portable/Descriptor.h"
#include "QMHost/portable/SystemError.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace qm::host {
namespace {

constexpr std::uint32_t entryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t goneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

struct Watch : std::enable_shared_from_this<Watch> {
    void report(FolderChange change) {
        const auto target = queue.lock();
        if (!target || (change == FolderChange::entries && entriesPosted.exchange(true)))
            return;
        target->post([weak = weak_from_this(), change] {
            if (const auto watch = weak.lock())
                watch->deliver(change);
        });
    }

    void deliver(FolderChange change) {
        entriesPosted = false;
        if (ended)
            return;
        ended = change == FolderChange::gone;
        onChange(change);
    }

    /// The kernel's number for the folder, which several watches can share.
    int folder = -1;
    std::weak_ptr<TaskQueue> queue;
    std::function<void(FolderChange)> onChange;
    std::atomic<bool> entriesPosted = false;
    std::atomic<bool> ended = false;
};

} // namespace

class InotifyFolderWatcher::Watches {
public:
    Result<> add(const Path& folder, const std::shared_ptr<Watch>& watch) {
        // Finding the folder can hang on a dead drive, so that is done before the lock that all watches share.
        const Descriptor found(uninterrupted([&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
        if (!found)
            return systemFailure();
        const std::string place = "/proc/self/fd/" + std::to_string(found.get());

        const std::lock_guard lock(mutex);
        watch->folder = inotify_add_watch(events.get(), place.c_str(), entryEvents | goneEvents);
        if (watch->folder < 0)
            return systemFailure();
        all.push_back(watch);
        return {};
    }

    void remove(const std::shared_ptr<Watch>& watch) {
        const std::lock_guard lock(mutex);
        std::erase(all, watch);
        if (std::ranges::none_of(all, [&](const auto& other) { return other->folder == watch->folder; }))
            inotify_rm_watch(events.get(), watch->folder);
    }

    void readUntilStopped() {
        std::array<pollfd, 2> waiting{{{events.get(), POLLIN}, {stopping.get(), POLLIN}}};
        while (uninterrupted([&] { return poll(waiting.data(), waiting.size(), -1); }) > 0 && waiting[1].revents == 0)
            readEvents();
    }

    void stop() const { eventfd_write(stopping.get(), 1); }

private:
    void readEvents() {
        std::array<char, 16384> buffer{};
        const ssize_t size = read(events.get(), buffer.data(), buffer.size());
        for (ssize_t offset = 0; offset < size;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            offset += static_cast<ssize_t>(sizeof event + event.len);
            const bool eventsLost = (event.mask & IN_Q_OVERFLOW) != 0;
            const bool gone = (event.mask & (goneEvents | IN_IGNORED)) != 0;
            for (const auto& watch : current())
                if (eventsLost || watch->folder == event.wd)
                    watch->report(gone ? FolderChange::gone : FolderChange::entries);
        }
    }

    std::vector<std::shared_ptr<Watch>> current() {
        const std::lock_guard lock(mutex);
        return all;
    }

    const Descriptor events{inotify_init1(IN_CLOEXEC | IN_NONBLOCK)};
    const Descriptor stopping{eventfd(0, EFD_CLOEXEC)};
    std::mutex mutex;
    std::vector<std::shared_ptr<Watch>> all;
};

InotifyFolderWatcher::InotifyFolderWatcher()
    : watches(std::make_shared<Watches>()), reader(&Watches::readUntilStopped, watches) {}

InotifyFolderWatcher::~InotifyFolderWatcher() {
    watches->stop();
    reader.join();
}

Result<Subscription> InotifyFolderWatcher::watch(const Path& folder, std::weak_ptr<TaskQueue> queue,
                                                 std::function<void(FolderChange)> onChange) {
    auto watch = std::make_shared<Watch>();
    watch->queue = std::move(queue);
    watch->onChange = std::move(onChange);
    if (const auto added = watches->add(folder, watch); !added)
        return failWith(added.error());
    return Subscription([watches = watches, watch] {
        watch->ended = true;
        watches->remove(watch);
    });
}

} // namespace qm::host
