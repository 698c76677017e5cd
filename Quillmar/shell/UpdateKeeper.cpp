/*
 * Turns the updater's callbacks into a small state for the menu: the version found, whether the
 * user has seen it, and whether it was left for later. The callbacks change that state first and
 * then call changed(), so a listener reads the new values. The user's choice isn't kept here but
 * read from the updater each time.
 */
#include "Quillmar/shell/UpdateKeeper.h"

#include <fmt/core.h>

#include <utility>

namespace qm {

using host::UpdateAnswer;
using host::UpdateError;
using host::UpdateItem;
using host::UpdateStage;

UpdateKeeper::UpdateKeeper(host::Updater& controller) : controller(controller) {
    // onChange and log are still empty here, so whatever the updater tells during start() is kept
    // but neither logged nor passed on.
    controller.start(*this, updateInterval);
}

UpdateChoice UpdateKeeper::choice() const {
    const host::Updater::Automatic automatic = controller.automatic();
    return updateChoice(automatic.checks, automatic.downloads);
}

void UpdateKeeper::setChoice(UpdateChoice wanted) {
    if (wanted == choice())
        return;
    controller.setAutomatic({.checks = checks(wanted), .downloads = installs(wanted)});
    report(fmt::format("set in Settings: {}", logWords(wanted)));
    changed();
}

void UpdateKeeper::aboutToShow(bool shownByUpdater, const UpdateItem& item, UpdateStage stage) {
    // When the updater shows its own window, nothing is noted yet; userChose brings the answer.
    if (shownByUpdater)
        return;
    note(item, stage);
    report(fmt::format("found {} (build {}) by the daily check · said in the menu, no window{}", item.displayVersion,
                       item.version, found_->waitsForQuit ? " · downloaded, installs at quit" : ""));
    changed();
}

void UpdateKeeper::userLooked() {
    if (seen_)
        return;
    seen_ = true;
    changed();
}

void UpdateKeeper::userChose(UpdateAnswer answer, const UpdateItem& item, UpdateStage stage) {
    leftForLater = answer == UpdateAnswer::dismiss;
    if (leftForLater) {
        note(item, stage);
        // Must follow note(), which resets it: the user has just had this version in front of
        // them.
        seen_ = true;
        report(fmt::format("{} left for later{} · it stays in the menu", item.displayVersion,
                           found_->waitsForQuit ? " · installs when Quillmar quits" : ""));
    } else {
        forget();
        report(item.displayVersion + (answer == UpdateAnswer::skip ? " skipped by the user" : " · install chosen"));
    }
    changed();
}

void UpdateKeeper::sessionEnding() {
    // The flag holds for one session end only. After "later" the first end keeps the version, and
    // a further end without a new answer forgets it.
    if (std::exchange(leftForLater, false) || !found_)
        return;
    forget();
    changed();
}

void UpdateKeeper::readyForQuit(const UpdateItem& item) {
    note(item, UpdateStage::downloaded);
    report(fmt::format("{} (build {}) downloaded · installs when Quillmar quits", item.displayVersion, item.version));
    changed();
}

void UpdateKeeper::aborted(const UpdateError& error) {
    // Codes are compared only within the updater's own domain, as another domain may use the same
    // numbers.
    const bool quiet = error.domain == UpdateError::ownDomain &&
                       (error.code == UpdateError::noUpdate || error.code == UpdateError::cancelled);
    if (!quiet)
        report(fmt::format("check ended: {} ({} {})", error.description, error.domain, error.code));
}

void UpdateKeeper::note(const UpdateItem& item, UpdateStage stage) {
    found_ = UpdateFound{.version = item.displayVersion, .waitsForQuit = stage != UpdateStage::notDownloaded};
    seen_ = false;
}

void UpdateKeeper::forget() {
    found_.reset();
    seen_ = false;
}

void UpdateKeeper::report(std::string_view words) const {
    if (log)
        log(fmt::format("UPDATES · {}", words));
}

void UpdateKeeper::changed() const {
    if (onChange)
        onChange();
}

} // namespace qm
