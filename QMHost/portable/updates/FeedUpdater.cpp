/*
 * Carries an update from a timer or the user's command through the feed, the offer, the download
 * and the unpacking to the exchange at quit. `check` marks the session under way and who asked for
 * it, `found` holds the release and how far it has come, and `step` is the work whose outcome is
 * awaited. A session ends in finish(), which sets the next timer, or in quitToInstall(). start()
 * has to come first, since the delegate is used without a test for null. Preparing and discarding
 * go through one serial queue, while installAtQuit() works on its caller's thread.
 */
#include "QMHost/portable/updates/FeedUpdater.h"

#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm::host {
namespace {

constexpr std::string_view checksKey = "UpdatesCheckAutomatically";
constexpr std::string_view downloadsKey = "UpdatesDownloadAutomatically";
// Whole seconds since 1970, written when a scheduled check begins but not for one the user asks
// for.
constexpr std::string_view lastCheckKey = "UpdatesLastCheck";
// The build last skipped in an offer; any other answer removes it.
constexpr std::string_view skippedKey = "UpdatesSkippedBuild";

/// Timers stand still while the machine sleeps, so the calendar is consulted at least this often.
constexpr double longestWait = 3600;

/// The body of a reply that says "OK".
Result<std::string> bodyOf(HttpResult reply) {
    if (!reply)
        return fail(reply.error().description);
    if (reply->status != 200)
        return fail(fmt::format("The server answered {}.", reply->status));
    return std::move(reply->body);
}

/// Zero when a check is due, as it is when the last one seems to lie in the future.
double secondsUntilCheck(const UserDefaults& defaults, Date now, double interval) {
    const std::optional<double> last = parseFinite(defaults.string(lastCheckKey).value_or(""));
    if (!last || Date{*last} > now)
        return 0;
    // With an interval of 86400, a check 80000 seconds ago leaves 6400 to wait; one 90000 seconds
    // ago leaves 0, not -3600.
    return atLeast(Date{*last} + interval - now, 0);
}

} // namespace

// The parameter has been moved from by the time the queue is made, so the scheduler is reached
// through the member, which is declared before `disk`.
FeedUpdater::FeedUpdater(Services services, UpdateInstaller installer)
    : services(std::move(services)), installer(std::move(installer)),
      disk(this->services.scheduler.makeSerialQueue("Quillmar.updates", Priority::utility)) {}

void FeedUpdater::start(UpdaterDelegate& newDelegate, double interval) {
    delegate = &newDelegate;
    checkInterval = interval;
    // Left by a run that never came to its quit.
    disk->post([installer = installer] { installer.discard(); });
    schedule();
}

Updater::Automatic FeedUpdater::automatic() const {
    const UserDefaults& defaults = services.defaults;
    // Checks are on until the user has set them, so an absent key has to be told from a stored
    // false.
    return {.checks = !defaults.value(checksKey) || defaults.flag(checksKey), .downloads = defaults.flag(downloadsKey)};
}

void FeedUpdater::setAutomatic(const Automatic& automatic) {
    services.defaults.set(checksKey, automatic.checks);
    services.defaults.set(downloadsKey, automatic.downloads);
    schedule();
}

void FeedUpdater::checkForUpdates() {
    if (check)
        return;
    check = Check::byUser;
    // A release found earlier is offered without reading the feed again. `check` is already set,
    // so a second command before the posted offer runs does nothing.
    if (found)
        return services.scheduler.main().post(lifetime.guard([this] { offer(); }));
    progressWindow = services.dialogs.showChecking(cancelling());
    readFeed();
}

void FeedUpdater::installAtQuit() {
    // Only prepared() sets this stage, so a find that was never unpacked isn't installed.
    if (!found || found->stage != UpdateStage::downloaded)
        return;
    found.reset();
    if (const auto installed = installer.install(); !installed)
        delegate->aborted(installed.error());
}

void FeedUpdater::schedule() {
    nextCheck.cancel();
    if (!automatic().checks)
        return;
    const double wait = secondsUntilCheck(services.defaults, services.clock.now(), checkInterval);
    // With 86400 seconds to go the timer is set for 3600; checkIfDue() then finds 82800 left and
    // sets it again.
    nextCheck = services.scheduler.main().after(std::min(wait, longestWait), [this] { checkIfDue(); });
}

void FeedUpdater::checkIfDue() {
    // The end of the check under way schedules the next.
    if (check)
        return;
    if (!automatic().checks || secondsUntilCheck(services.defaults, services.clock.now(), checkInterval) > 0)
        return schedule();
    check = Check::scheduled;
    // Stored before the outcome is known, so a feed that can't be reached is tried again after a
    // whole interval and not at once.
    services.defaults.set(lastCheckKey, static_cast<std::int64_t>(services.clock.now().since1970));
    // A downloaded update needs no second look at the feed. One that was only found is replaced by
    // what the feed lists now.
    if (found && found->stage == UpdateStage::downloaded)
        handleFound();
    else
        readFeed();
}

void FeedUpdater::readFeed() {
    step = services.http.send({.url = installer.bundle.text(feedKeyName).value_or("")},
                              {.onDone = [this](const HttpResult& reply) { feedRead(reply); }});
}

void FeedUpdater::feedRead(const HttpResult& reply) {
    progressWindow.cancel();
    const Result<std::string> feed = bodyOf(reply);
    if (!feed)
        return abort({UpdateError::badFeed, "The update feed couldn't be fetched. " + feed.error().description});
    const auto newest = UpdateFeed::newest(*feed);
    if (!newest)
        return abort(
            {UpdateError::badFeed, fmt::format("The update feed can't be read: {}.", newest.error().description)});

    const std::string build = *newest ? (*newest)->item.version : "";
    // A skipped build is passed over in scheduled checks only; a user who asks is offered it
    // again.
    const bool skipped = check == Check::scheduled && services.defaults.string(skippedKey) == build;
    if (skipped || !UpdateFeed::isNewer(build, installer.bundle.buildVersion().value_or(""))) {
        found.reset();
        return abort({UpdateError::noUpdate, "There is no newer version."});
    }
    found = Found{**newest};
    handleFound();
}

void FeedUpdater::handleFound() {
    if (check == Check::byUser)
        return offer();
    // A scheduled check downloads without asking where the settings and the folder allow it.
    // Otherwise it opens a window if the delegate agrees, or just announces the release and keeps
    // it in `found`.
    if (found->stage == UpdateStage::notDownloaded && automatic().downloads && installer.canInstall())
        return download();
    if (delegate->mayOpenWindowFor(found->release.item)) {
        // From here on the session is the user's, so a download shows its progress and a failure
        // its dialog.
        check = Check::byUser;
        return offer();
    }
    delegate->aboutToShow(false, found->release.item, found->stage);
    finish();
}

void FeedUpdater::offer() {
    const UpdateItem item = found->release.item;
    const UpdateStage stage = found->stage;
    delegate->aboutToShow(true, item, stage);
    delegate->userLooked();
    const UpdateAnswer answer = services.dialogs.offer(item, stage);
    delegate->userChose(answer, item, stage);

    if (answer == UpdateAnswer::skip)
        services.defaults.set(skippedKey, item.version);
    else
        services.defaults.remove(skippedKey);
    if (answer == UpdateAnswer::install)
        return stage == UpdateStage::downloaded ? quitToInstall() : download();

    if (answer == UpdateAnswer::skip)
        disk->post([installer = installer] { installer.discard(); });
    // With neither install nor skip, a downloaded update stays in `found` and goes in at the quit,
    // while one not yet downloaded is forgotten until a later check.
    if (answer == UpdateAnswer::skip || stage == UpdateStage::notDownloaded)
        found.reset();
    delegate->sessionEnding();
    finish();
}

void FeedUpdater::download() {
    if (!installer.canInstall())
        return abort({UpdateError::cannotInstall, "The application can't be replaced where it is. Move it to your "
                                                  "Applications folder, open it from there and try again."});
    const Release& release = found->release;
    HttpHandlers handlers{.onDone = [this](HttpResult reply) { downloaded(std::move(reply)); }};
    if (check == Check::byUser) {
        progressWindow = services.dialogs.showDownloading(release.item, cancelling());
        // The fraction done: 5 of 20 million bytes is 0.25. The feed's reader refuses lengths of 0
        // and below, so the division holds.
        handlers.onProgress = [this, length = static_cast<double>(release.length)](std::int64_t bytes) {
            services.dialogs.setDownloaded(static_cast<double>(bytes) / length);
        };
    }
    step = services.http.send({.url = release.url, .replyLimit = release.length}, std::move(handlers));
}

void FeedUpdater::downloaded(HttpResult reply) {
    Result<std::string> archive = bodyOf(std::move(reply));
    if (archive && std::ssize(*archive) != found->release.length)
        archive = fail("Only a part of it came.");
    if (!archive)
        return abort({UpdateError::badDownload, "The update couldn't be downloaded. " + archive.error().description});

    // Cancelling `step` lets go of this Lifetime, which drops the outcome but doesn't stop the
    // unpacking. The discard() that cancelling() posts therefore waits its turn in the queue and
    // removes what prepare() laid down.
    const auto unpacking = std::make_shared<Lifetime>();
    step = Subscription([unpacking] {});
    services.scheduler.ask(
        *disk,
        [installer = installer, release = found->release, bytes = std::move(*archive)] {
            return installer.prepare(release, bytes);
        },
        unpacking->guard([this](const Result<void, UpdateError>& outcome) { prepared(outcome); }));
}

void FeedUpdater::prepared(const Result<void, UpdateError>& outcome) {
    if (!outcome)
        return abort(outcome.error());
    // Has to precede the quit, as installAtQuit() passes over any other stage.
    found->stage = UpdateStage::downloaded;
    if (check == Check::byUser)
        return quitToInstall();
    delegate->readyForQuit(found->release.item);
    finish();
}

void FeedUpdater::quitToInstall() {
    progressWindow.cancel();
    // `found` is kept for installAtQuit(), and `check` stays set, so no other check starts
    // meanwhile.
    wantsRelaunch_ = true;
    services.quit();
}

std::function<void()> FeedUpdater::cancelling() {
    return [this] {
        disk->post([installer = installer] { installer.discard(); });
        abort({UpdateError::cancelled, "The update was cancelled."});
    };
}

void FeedUpdater::abort(const UpdateError& error) {
    // Comes first, so that no late outcome reaches a session that has ended.
    step.cancel();
    progressWindow.cancel();
    delegate->aborted(error);
    if (check == Check::byUser && error.code == UpdateError::noUpdate)
        services.dialogs.showUpToDate();
    else if (check == Check::byUser && error.code != UpdateError::cancelled)
        services.dialogs.showFailure(error);

    // An update that waits for the user outlasts a daily check that didn't reach the feed.
    if (error.code != UpdateError::badFeed || check == Check::byUser) {
        found.reset();
        delegate->sessionEnding();
    }
    finish();
}

void FeedUpdater::finish() {
    check.reset();
    schedule();
}

} // namespace qm::host
