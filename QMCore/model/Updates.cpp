/*
 * Turns the updater's two automatic flags into one three-way choice and back, and gives the texts
 * and the launch notice and dot decisions that depend on it. The flags survive a round trip
 * through the choice, except that installing without checking becomes manual and so comes back as
 * two false flags.
 */
#include "QMCore/model/Updates.h"

namespace qm {

UpdateChoice updateChoice(bool checks, bool installs) {
    // Checking decides first, so the install flag counts only when checks are on.
    if (!checks)
        return UpdateChoice::manual;
    return installs ? UpdateChoice::install : UpdateChoice::notify;
}

bool checks(UpdateChoice choice) {
    return choice != UpdateChoice::manual;
}

bool installs(UpdateChoice choice) {
    return choice == UpdateChoice::install;
}

std::string_view rawValue(UpdateChoice choice) {
    // Rows here and in the text functions below follow the enum's order: manual, notify, install.
    return rowOf(std::array{"manual", "notify", "install"}, choice);
}

std::string_view title(UpdateChoice choice) {
    return rowOf(std::array{"Only when I ask", "Daily, and tell me", "Daily, and install at quit"}, choice);
}

std::string_view line(UpdateChoice choice) {
    return rowOf(std::array{"Nothing is checked until you choose Check for Updates… in the menu.",
                            "A new version shows in the menu. Nothing is installed until you say so.",
                            "A new version is downloaded, then installed the next time you quit Quillmar."},
                 choice);
}

std::string_view logWords(UpdateChoice choice) {
    return rowOf(std::array{"checked only on a click", "checked daily, a new version is said in the menu",
                            "checked daily, a new version installs at quit"},
                 choice);
}

bool UpdatesNote::showsAtLaunch(bool freshInstall, UpdateChoice choice) {
    return !freshInstall && choice == UpdateChoice::notify;
}

bool UpdateFound::showsDot(const std::optional<UpdateFound>& found, const DotHolds& holds) {
    // Any single hold is enough to keep the dot away.
    return found && !holds.seen && !holds.sendFollowed && !holds.proxyBeingMade;
}

std::string UpdateFound::menuLine() const {
    if (waitsForQuit)
        return "Quillmar " + version + " installs when you quit · Install Now…";
    return "Update available: Quillmar " + version + "…";
}

} // namespace qm
