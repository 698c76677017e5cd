#include "QMHost/linux/DesktopServices.h"

#include <QGuiApplication>

#include <unistd.h>

namespace qm::host {

Result<std::unique_ptr<DesktopServices>> DesktopServices::open(const Needs& needs, RunningApplication own) {
    auto x = X11Connection::open();
    if (!x)
        return failWith(x.error());
    auto directory = PeerDirectory::open(needs.places, needs.files, needs.main);
    if (!directory)
        return failWith(directory.error());
    own.pid = getpid();
    return std::unique_ptr<DesktopServices>(new DesktopServices(std::move(*x), std::move(*directory), needs, own));
}

DesktopServices::DesktopServices(std::unique_ptr<X11Connection> x, std::unique_ptr<PeerDirectory> directory,
                                 const Needs& needs, const RunningApplication& own)
    : connection(std::move(x)), peers(std::move(directory)),
      desktop(*connection, needs.main, qGuiApp->devicePixelRatio()),
      input(*connection, desktop, needs.main, needs.clock), hotKeys(*connection, needs.main),
      floating(*connection, needs.main), workspace(*peers, *connection, needs.main, own),
      trust({own.bundleID, own.name}, needs.places.home, needs.files, needs.main),
      accessibility(*peers, trust, needs.clock) {}

} // namespace qm::host
