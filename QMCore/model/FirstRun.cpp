/*
 * Answers the questions of a first launch from the flags, paths and times passed in. Only
 * addOnFirstLaunch() stores anything.
 */
#include "QMCore/model/FirstRun.h"

#include "QMCore/support/Addresses.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

namespace qm {
namespace {

constexpr std::string_view applications = "/Applications/";

} // namespace

std::string_view GettingStarted::howItWorksURL() {
    // Static, because the caller gets a view that must outlive the call.
    static const std::string address = withoutSuffix(addresses::website, "/") + "/#demo";
    return address;
}

bool GettingStarted::showsAtLaunch(const History& history) {
    return !history.shownBefore && !history.agreedBefore && !history.hasSettings;
}

bool GettingStarted::showsOnReopen(double sinceLaunch) {
    return sinceLaunch >= reopenQuiet;
}

bool InstallPlace::runsFromTheDownload(std::string_view bundlePath) {
    return contains(bundlePath, "/AppTranslocation/");
}

bool InstallPlace::inApplications(std::string_view path, std::string_view home) {
    // Both sides are normalized because an accented home folder name can be spelled with different
    // code points. The system's folder is plain ASCII and needs none of that.
    return path.starts_with(applications) || nfc(path).starts_with(nfc(home).append(applications));
}

bool InstallPlace::offersMove(const Launch& launch) {
    return !launch.devBuild && !launch.suppressed && !launch.anotherCopyRunning &&
           !inApplications(launch.bundlePath, launch.home);
}

bool OpenAtLogin::addOnFirstLaunch(std::string_view bundlePath, UserDefaults& defaults) {
    // A launch from elsewhere returns before the flag is set, so a later launch from the system's
    // folder can still return true.
    if (!bundlePath.starts_with(applications) || defaults.flag(offeredKey))
        return false;
    defaults.set(offeredKey, true);
    return true;
}

} // namespace qm
