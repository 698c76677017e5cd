/*
 * Hands files and addresses to desktop tools through the process launcher, and uses Qt for the
 * trash. open() and openAddress() share xdgOpen(), which reveal() also falls back on when the file
 * manager can't be asked.
 */
#include "QMHost/linux/XdgOpener.h"

#include "QMCore/support/FileURL.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace qm::host {

namespace {

// A path such as `-a.txt` is passed as `./-a.txt`, or it would be read as an option.
void xdgOpen(ProcessLauncher& processes, const std::string& target) {
    // xdg-open has no way to end its options.
    processes.launch({Path("xdg-open"), {target.starts_with('-') ? "./" + target : target}}, {});
}

} // namespace

void XdgOpener::open(const Path& path) {
    xdgOpen(processes, path.string());
}

void XdgOpener::openAddress(std::string_view address) {
    if (address == accessibilityPane && showAccessibilityPane)
        return showAccessibilityPane();
    xdgOpen(processes, std::string(address));
}

void XdgOpener::reveal(const Path& path) {
    const std::string address = FileURL::address(path);
    // With --print-reply, dbus-send waits for the answer, so its exit status tells whether the
    // file manager took the request.
    const Command showItems{Path("dbus-send"),
                            {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                             "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                             "array:string:" + address, "string:"}};
    // This may run after reveal() has returned, so it holds the folder by value and refers to the
    // launcher itself, not to this object.
    const auto openFolder = [&processes = processes, folder = path.parent()] { xdgOpen(processes, folder.string()); };
    const auto onExit = [openFolder](ExitStatus status) {
        if (!status.succeeded())
            openFolder();
    };
    // onExit covers a command that ran and failed, and this one that couldn't be launched.
    if (!processes.launch(showItems, {.onExit = onExit}))
        openFolder();
}

Result<> XdgOpener::moveToTrash(const Path& path) {
    // Qt makes the trash, but not the folder that holds it.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.moveToTrash())
        return fail(file.errorString().toStdString());
    return {};
}

} // namespace qm::host
