/*
 * Fills in the user's places from the password database, then lets environment variables override
 * them. The order matters: the home is settled before the desktop is looked up, and the current
 * folder before a relative root is joined to it. Numbers out of range are passed over.
 */
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMHost/Places.h"

#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace qm::host {
namespace {

// A variable set to nothing counts as unset, so an empty TMPDIR still gives /tmp.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

Places Places::fromEnvironment() {
    Places places;
    if (const passwd* user = getpwuid(getuid())) {
        places.home = Path(user->pw_dir);
        places.loginName = user->pw_name;
        // This field holds several parts split by commas: "Full Name,Room 1" gives "Full Name".
        places.fullName = split(user->pw_gecos ? user->pw_gecos : "", ",").front();
    }
    if (const auto home = variable("HOME"))
        places.home = Path(*home);
    places.loginName = variable("LOGNAME").value_or(places.loginName);
    places.temporary = Path(variable("TMPDIR").value_or("/tmp"));
    // On Linux it is the XDG desktop folder, which the user's folders file can move and rename.
    if (!places.home.empty())
        places.desktop = Path(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());

    // With an error code, a current folder that has been deleted doesn't throw.
    std::error_code ignored;
    places.currentFolder = Path(std::filesystem::current_path(ignored).string());
    if (const auto root = variable("QM_HOST_ROOT"))
        places.root = (root->starts_with('/') ? Path(*root) : places.currentFolder / *root).standardized();
    if (const auto port = parseInt(variable("QM_PTSL_PORT").value_or("")); port && *port > 0 && *port <= 65535)
        places.ptslPort = static_cast<int>(*port);
    if (const auto free = parseInt(variable("QM_HOST_FREE_BYTES").value_or("")); free && *free >= 0)
        places.freeBytes = free;
    if (const auto checkout = variable("QM_REPO"))
        places.checkout = Path(*checkout);
    return places;
}

} // namespace qm::host
