#pragma once

#include "QMCore/support/Observers.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Scheduler.h"
#include "QMHost/Workspace.h"
#include "QMHost/linux/peers/PeerFolder.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm::host {

/// The peers that run. A new one shows in its folder and an ended one by a connection that is held open to it, so
/// nothing is polled and no peer is ever waited for. Any thread may ask; observers are added and told on the main
/// queue.
class PeerDirectory {
public:
    static Result<std::unique_ptr<PeerDirectory>> open(const Places& places, FileSystem& files, TaskQueue& main);
    ~PeerDirectory();

    /// Oldest first.
    std::vector<RunningApplication> applications();
    bool isRunning(ProcessID pid);
    /// A new connection for messages.
    Result<PeerSocket> connect(ProcessID pid);
    Subscription onEnded(Workspace::ApplicationObserver observer) { return ended.add(std::move(observer)); }

private:
    struct Peer {
        RunningApplication application;
        /// Of its two files, without their suffixes.
        std::string name;
        Descriptor presence;
    };

    PeerDirectory(PeerFolder folder, FileSystem& files, TaskQueue& main)
        : folder(std::move(folder)), files(files), main(main) {}

    Result<> startWatching();
    void waitForChanges();
    /// Takes in what has happened up to this moment, and keeps the peers locked for the caller.
    std::unique_lock<std::mutex> refresh();
    void scan();
    void admit(const std::string& name);
    void dismiss(int presence);
    void removeFiles(const std::string& name);

    PeerFolder folder;
    FileSystem& files;
    TaskQueue& main;
    /// An inotify instance on the folder.
    Descriptor announcements;
    /// An epoll instance over `announcements` and every peer's presence.
    Descriptor changes;
    Pipe stop;

    std::mutex mutex;
    std::vector<Peer> peers;
    Observers<const RunningApplication&> ended;
    Lifetime lifetime;
    std::thread thread;
};

} // namespace qm::host
