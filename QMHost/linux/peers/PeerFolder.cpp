/*
 * Opens the folder in which this user's peers leave their sockets, and connects to them. open()
 * checks the folder through a descriptor, and path() leads through that same descriptor, so a
 * folder put in its place later isn't used by mistake. connect() takes the listener's identity
 * from the kernel.
 */
#include "QMHost/linux/peers/PeerFolder.h"

#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/SystemError.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm::host {

Path PeerFolder::location(const Places& places) {
    return places.root / fmt::format("tmp/quillmar-peers-{}", geteuid());
}

Result<PeerFolder> PeerFolder::open(const Places& places) {
    const Path path = location(places);
    if (const auto made = PosixFileSystem().makeFolders(path, FileSystem::Access::ownerOnly); !made)
        return failWith(made.error());
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. The owner and mode are then
    // read from the opened folder itself, not from whatever the path names by then.
    Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder || fstat(folder.get(), &status) != 0)
        return systemFailure();
    if (status.st_uid != geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail(fmt::format("{} isn't this user's alone", path.string()));
    // Programs that tidy /tmp leave a locked folder alone.
    flock(folder.get(), LOCK_SH | LOCK_NB);
    // The lock is shared, so several processes can hold it, and it lasts as long as the descriptor
    // that is handed over here.
    return PeerFolder(std::move(folder));
}

// Means something only in this process and while the folder is open. It is also short, so a long
// root doesn't use up the room in a socket address.
Path PeerFolder::path() const {
    return Path(fmt::format("/proc/self/fd/{}", folder.get()));
}

Result<PeerSocket> PeerFolder::connect(std::string_view socketName) const {
    sockaddr_un address{.sun_family = AF_UNIX};
    const std::string place = (path() / socketName).string();
    // One byte must remain for the closing zero, which the initialiser has already set: with 108
    // bytes, a path may have 107.
    if (place.size() >= sizeof address.sun_path)
        return systemFailure(ENAMETOOLONG);
    place.copy(address.sun_path, place.size());

    // Non-blocking, so a peer whose queue is full gives an error at once and doesn't hold up the
    // caller.
    Descriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ucred listener{};
    socklen_t length = sizeof listener;
    if (!connection || ::connect(connection.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &listener, &length) != 0)
        return systemFailure();
    if (listener.uid != geteuid())
        return fail("the peer is another user's");
    return PeerSocket{std::move(connection), listener.pid};
}

} // namespace qm::host
