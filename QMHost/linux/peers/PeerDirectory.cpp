/*
 * Keeps the list of running peers from one epoll descriptor, which signals both new files in the
 * folder and connections that hang up. Each query first calls refresh(), which applies the pending
 * events and returns holding the mutex, so the answer is current even if the background thread
 * hasn't woken yet. That thread calls refresh() too, so that observers hear of an ended peer
 * without a query. The methods that change `peers` need the mutex, except in the first scan, which
 * comes before the thread starts.
 */
#include "QMHost/linux/peers/PeerDirectory.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Posix.h"
#include "QMCore/support/Text.h"
#include "QMHost/linux/ThreadSetup.h"
#include "QMHost/linux/peers/PeerProtocol.h"
#include "QMHost/portable/SystemError.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace qm::host {

namespace {

constexpr std::int64_t longestAnnouncement = 65536;

std::string socketOf(const std::string& name) {
    return name + std::string(PeerProtocol::socketSuffix);
}

std::string announcementOf(const std::string& name) {
    return name + std::string(PeerProtocol::announcementSuffix);
}

// Stores the descriptor's number with the event, which is how refresh() tells the folder's watch
// from a peer's connection.
bool addTo(const Descriptor& epoll, const Descriptor& watched, std::uint32_t events) {
    epoll_event interest{.events = events, .data = {.fd = watched.get()}};
    return epoll_ctl(epoll.get(), EPOLL_CTL_ADD, watched.get(), &interest) == 0;
}

// What the events say doesn't matter, since scan() lists the whole folder. The descriptor is
// non-blocking, so the loop ends once nothing is left.
void drain(const Descriptor& source) {
    std::array<char, 4096> bytes{};
    while (read(source.get(), bytes.data(), bytes.size()) > 0) {
    }
}

// The pid is passed in from the socket's credentials and not read from the file. The file's
// modification time serves as the launch date.
Result<RunningApplication> readAnnouncement(const Path& file, ProcessID pid, const FileSystem& files) {
    const auto attributes = files.attributes(file);
    const auto announcement = files.readTail(file, longestAnnouncement).and_then(Json::parse);
    if (!attributes || !announcement)
        return fail("the announcement can't be read");
    JsonFields fields(*announcement);
    RunningApplication application{.pid = pid,
                                   .bundleID = fields.required<std::string>("bundleID"),
                                   .name = fields.optional<std::string>("name").value_or(""),
                                   .bundlePath = Path(fields.optional<std::string>("bundlePath").value_or("")),
                                   .launchDate = attributes->modified};
    return fields.finish(std::move(application));
}

} // namespace

Result<std::unique_ptr<PeerDirectory>> PeerDirectory::open(const Places& places, FileSystem& files, TaskQueue& main) {
    auto folder = PeerFolder::open(places);
    if (!folder)
        return failWith(folder.error());
    // The constructor is private, so make_unique can't be used. If watching fails to start, the
    // destructor copes with a thread that never ran.
    std::unique_ptr<PeerDirectory> directory(new PeerDirectory(std::move(*folder), files, main));
    if (const auto started = directory->startWatching(); !started)
        return failWith(started.error());
    return directory;
}

PeerDirectory::~PeerDirectory() {
    // Closing the writing end makes the reading end report a hang-up, which wakes poll() and ends
    // the loop. The thread must be joined before the members it uses go away.
    stop.writing.close();
    if (thread.joinable())
        thread.join();
}

Result<> PeerDirectory::startWatching() {
    auto pipe = Pipe::open();
    if (!pipe)
        return failWith(pipe.error());
    stop = std::move(*pipe);
    changes = Descriptor(epoll_create1(EPOLL_CLOEXEC));
    announcements = Descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    // Both events come when a file is complete, either moved into place or closed after writing,
    // so a half-written announcement isn't what wakes us.
    if (!changes || !announcements || !addTo(changes, announcements, EPOLLIN) ||
        inotify_add_watch(announcements.get(), folder.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        return systemFailure();
    // The watch is already in place, so a peer that announces itself during this scan isn't
    // missed. If it is seen twice, its name keeps it from being added again.
    scan();
    thread = std::thread([this] { waitForChanges(); });
    return {};
}

void PeerDirectory::waitForChanges() {
    setUpThread("Quillmar.peers", Priority::userInitiated);
    std::array<pollfd, 2> waiting{{{changes.get(), POLLIN}, {stop.reading.get(), POLLIN}}};
    // Waits without a limit. Anything on the stop pipe ends the loop before another refresh.
    while (uninterrupted([&] { return poll(waiting.data(), waiting.size(), -1); }) > 0 && waiting[1].revents == 0)
        refresh();
}

std::unique_lock<std::mutex> PeerDirectory::refresh() {
    std::unique_lock lock(mutex);
    bool changed = false;
    // Takes one event at a time without waiting. An event is reported again until its cause is
    // gone, so draining the watch or dismissing the peer is what lets this loop end.
    for (epoll_event event{}; epoll_wait(changes.get(), &event, 1, 0) > 0; changed = true) {
        if (event.data.fd == announcements.get())
            drain(announcements);
        else
            dismiss(event.data.fd);
    }
    if (changed)
        scan();
    return lock;
}

void PeerDirectory::scan() {
    // A folder that can't be listed counts as empty; known peers stay, as only a hang-up removes
    // them.
    for (const std::string& file : files.names(folder.path()).value_or(std::vector<std::string>())) {
        const std::string name = withoutSuffix(file, PeerProtocol::announcementSuffix);
        // A file without the suffix isn't an announcement. One whose peer couldn't be admitted is
        // tried again at the next scan.
        if (name != file && !firstWhere(peers, [&](const Peer& peer) { return peer.name == name; }))
            admit(name);
    }
    // The pid settles the order of peers with the same launch date, so the order doesn't depend on
    // how the folder is listed.
    std::ranges::stable_sort(
        peers, {}, [](const Peer& peer) { return std::pair(peer.application.launchDate, peer.application.pid); });
}

// Connects before reading the announcement, which proves that somebody listens and gives the pid.
// Errors other than those of a dead peer leave the files for a later scan.
void PeerDirectory::admit(const std::string& name) {
    auto socket = folder.connect(socketOf(name));
    if (!socket) {
        // A peer listens before it announces itself, so these are what a dead one has left.
        if (socket.error().posix == posix::connectionRefused || socket.error().posix == posix::noSuchFile)
            removeFiles(name);
        return;
    }
    auto application = readAnnouncement(folder.path() / announcementOf(name), socket->pid, files);
    // Nothing is sent over this connection: it is kept so that its hang-up tells of the peer's
    // end. If either step fails, it closes here and the peer isn't listed.
    if (application && addTo(changes, socket->descriptor, EPOLLRDHUP))
        peers.push_back({std::move(*application), name, std::move(socket->descriptor)});
}

void PeerDirectory::dismiss(int presence) {
    epoll_ctl(changes.get(), EPOLL_CTL_DEL, presence, nullptr);
    // This always finds a peer, because descriptors are watched only together with an entry in
    // `peers`.
    const auto peer = std::ranges::find(peers, presence, [](const Peer& known) { return known.presence.get(); });
    // The mutex is held here, so observers are told later, from the main queue, where they may
    // query the directory. They get a copy, since the entry is about to be erased.
    main.post(lifetime.guard([this, application = peer->application] { ended.notify(application); }));
    // A dying process may still be listening, and must not be taken for a new one.
    removeFiles(peer->name);
    // Comes last, because it closes the descriptor and ends the iterator used above.
    peers.erase(peer);
}

void PeerDirectory::removeFiles(const std::string& name) {
    files.remove(folder.path() / announcementOf(name));
    files.remove(folder.path() / socketOf(name));
}

std::vector<RunningApplication> PeerDirectory::applications() {
    const auto lock = refresh();
    return mapped(peers, [](const Peer& peer) { return peer.application; });
}

bool PeerDirectory::isRunning(ProcessID pid) {
    const auto lock = refresh();
    return firstWhere(peers, [&](const Peer& peer) { return peer.application.pid == pid; }) != nullptr;
}

// The lock is kept to the end, since `peer` points into the list. The socket is non-blocking, so
// connecting doesn't stall other queries.
Result<PeerSocket> PeerDirectory::connect(ProcessID pid) {
    const auto lock = refresh();
    const Peer* peer = firstWhere(peers, [&](const Peer& known) { return known.application.pid == pid; });
    if (!peer)
        return fail("no such peer");
    auto socket = folder.connect(socketOf(peer->name));
    // The socket is found by name, and another process may have begun to listen under it since the
    // peer was listed.
    if (socket && socket->pid != pid)
        return fail("another process has taken the peer's socket");
    return socket;
}

} // namespace qm::host
