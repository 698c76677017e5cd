#include "QMHost/linux/SingleInstance.h"

#include "QMHost/linux/peers/PeerFolder.h"
#include "QMHost/portable/SignalWatch.h"
#include "QMHost/portable/SystemError.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>

namespace qm::host {
namespace {

constexpr int reopenSignal = SIGUSR1;

std::string lockName(const Path& bundle, const Path& home) {
    const QByteArray key = QByteArray::fromStdString(home.string() + '\0' + bundle.string());
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().toStdString() + ".lock";
}

/// Takes the lock, or tells who has it.
Result<std::optional<ProcessID>> lockOrFindHolder(const Descriptor& file) {
    while (true) {
        struct flock whole = {.l_type = F_WRLCK, .l_whence = SEEK_SET};
        if (fcntl(file.get(), F_SETLK, &whole) == 0)
            return std::nullopt;
        if ((errno != EAGAIN && errno != EACCES) || fcntl(file.get(), F_GETLK, &whole) != 0)
            return systemFailure();
        if (whole.l_type != F_UNLCK)
            return whole.l_pid;
    }
}

} // namespace

Result<std::optional<SingleInstance>> SingleInstance::claim(const Path& bundle, const Places& places,
                                                            std::function<void()> onReopen) {
    const auto folder = PeerFolder::open(places);
    if (!folder)
        return failWith(folder.error());
    // Before the lock, since whoever finds that taken sends the signal at once.
    auto reopening = watchSignals({reopenSignal}, std::move(onReopen));
    if (!reopening)
        return failWith(reopening.error());
    const Path path = folder->path() / lockName(bundle, places.home);
    Descriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file)
        return systemFailure();

    const auto holder = lockOrFindHolder(file);
    if (!holder)
        return failWith(holder.error());
    if (!*holder)
        return SingleInstance(std::move(*reopening), std::move(file));
    // One in another process namespace has no number here.
    if (**holder > 0)
        kill(**holder, reopenSignal);
    return std::nullopt;
}

} // namespace qm::host
