#pragma once

#include "QMHost/Bundle.h"
#include "QMHost/FileSystem.h"
#include "QMHost/LoginItem.h"

namespace qm::host {

/// An entry in the desktop's autostart folder, named after the bundle identifier. One that starts another copy of the
/// application isn't this bundle's.
class XdgLoginItem final : public LoginItem {
public:
    XdgLoginItem(const Bundle& bundle, FileSystem& files, const Path& autostartFolder = usersAutostartFolder());

    static Path usersAutostartFolder();

    Status status() const override;
    /// Also switches on an entry that was switched off in the desktop's settings.
    Result<> add() override;
    Result<> remove() override;

private:
    FileSystem& files;
    Path file;
    std::string name;
    std::string execLine;
};

} // namespace qm::host
