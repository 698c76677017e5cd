/*
 * Keeps the movie in use supplied with a proxy and hands a ready one to the player during a send.
 * ensureProxy() is the hub: folder tests, holds that run out, finished copies and ended jobs lead
 * back to it, and decide() reads the state afresh instead of following a stored next step. Tests
 * and jobs answer later through callbacks, so one round often ends by only starting a test.
 * jobReported() takes in what a job tells and keeps the last report in proxyJob, from which the
 * menu line and the wait notice are worded.
 */
#include "Quillmar/engine/proxies/ProxyFlow.h"

#include "QMCore/proxies/ProxyFailure.h"
#include "QMCore/proxies/ProxyWait.h"
#include "QMCore/session/MovieStartWords.h"
#include "QMCore/support/Variant.h"
#include "QMPlatform/proxies/MovieAccessCheck.h"

#include <fmt/core.h>

namespace qm {
namespace {

// For the log only. Whatever isn't the system engine is taken to be ffmpeg, and comparing its path
// with the bundled one tells which.
std::string makerWords(const ProxyManager& proxies) {
    if (proxies.engine() == ProxyManager::systemEngine)
        return "macOS (AVFoundation)";
    const auto ffmpeg = proxies.ffmpegPath();
    return (ffmpeg == proxies.bundledFFmpeg() ? "the built-in ffmpeg"
                                              : "this Mac's ffmpeg at " + (ffmpeg ? ffmpeg->string() : "?")) +
           " (macOS can't decode or open this movie)";
}

} // namespace

// The four public parts are declared ahead of the other members and so are built first. Their
// initialisers therefore read the constructor's parameters, not the members of the same names, and
// their callbacks can't be used until construction is over.
ProxyFlow::ProxyFlow(const EngineContext& context, const Parts& parts, Calls calls)
    : shelf(context, parts.proxies, parts.movie, parts.start),
      place(context, parts.session, parts.proxies,
            {.writeTested = [this] { ensureProxy(); }, .openTested = [this] { openTested(); }}),
      holds(context, {parts.session, parts.movie, parts.intake}, [this] { ensureProxy(); }),
      access(context, parts.movie,
             {.outdated = [this] { ensureProxy(); },
              .allowed = [this] { movieAllowed(); },
              .checked = [this] { tell(); }}),
      context(context), proxies(parts.proxies), movie(parts.movie), start(parts.start), modes(parts.modes),
      window(parts.window), content(parts.content), run(parts.run), calls(std::move(calls)) {}

const ProxyManager::Running* ProxyFlow::runningJob() const {
    return proxyJob ? std::get_if<ProxyManager::Running>(&*proxyJob) : nullptr;
}

const ProxyManager::Failed* ProxyFlow::failedJob() const {
    return proxyJob ? std::get_if<ProxyManager::Failed>(&*proxyJob) : nullptr;
}

// Empty until the job has told a fraction. The time spent counts from the first running report,
// not from make().
std::optional<double> ProxyFlow::proxySecondsLeft() const {
    const auto* job = runningJob();
    if (!job || !job->fraction || !proxyStartedAt)
        return std::nullopt;
    return ProxyWait::secondsLeft(context.clock.uptime() - *proxyStartedAt, *job->fraction);
}

// The first case that applies wins: a running job, refused access, a failure, and only then what
// the shelf finds. A job that failed on a movie with refused access is thus reported as the
// refusal, not by the job's own reason.
std::string ProxyFlow::proxyLine() const {
    if (const auto* job = runningJob()) {
        const auto left = ProxyWait::timeLeft(proxySecondsLeft());
        return ProxyWait::title(job->fraction) + (left ? " · " + *left : "");
    }
    if (const auto refused = access.movieRefused())
        return MovieAccess::statusLine(*refused);
    if (const auto* job = failedJob())
        return "Picture not prepared: " + ProxyFailure::words(job->reason);
    return match(
        shelf.status(),
        [](const ProxyManager::MovieMissing& missing) { return "Movie offline: " + missing.movie.name(); },
        [&](const ProxyManager::Ready&) {
            const auto [timecode, source] = start.movieStartChoice();
            return fmt::format("Picture ready · {} · starts {}{}", movie.movie()->name(), timecode,
                               MovieStartWords::menuSuffix(source));
        },
        [&](const ProxyManager::NotMade&) -> std::string {
            return modes.proToolsVideo.isChosen() ? "No proxy: Pro Tools' own video shows the picture"
                                                  : "Picture not prepared yet";
        },
        [](const ProxyManager::NoMovie&) -> std::string { return "No movie found in the Pro Tools session yet"; });
}

std::optional<std::string> ProxyFlow::proxyPlaceNote() const {
    if (!inPlay() || !place.proxyFallback())
        return std::nullopt;
    return ProxyHome::menuNote(*place.proxyFallback(), context.settings.proxyPlace);
}

std::optional<std::string> ProxyFlow::proxyElsewhereNote() const {
    // There is a note only when the ready proxy lies outside the active folder.
    const auto proxy = inPlay() ? shelf.readyProxy() : std::nullopt;
    if (!proxy || proxy->parent() == proxies.folder())
        return std::nullopt;
    // A copy is announced only where one can come about: wantsCopy() offers none into the home
    // folder, and mayStartWork() stops everything while the movie is refused.
    const bool copied = !proxies.folderIsHome() && !access.movieRefused();
    return ProxyHome::elsewhereNote(place.whereIs(proxy->parent()),
                                    copied ? std::optional(place.whereIs(proxies.folder())) : std::nullopt);
}

void ProxyFlow::ensureProxy() {
    if (mayStartWork())
        decide();
    context.status.changed();
}

void ProxyFlow::ensureProxySoon() {
    context.mainQueue().post(lifetime.guard([this] { ensureProxy(); }));
}

// A folder test under way has to block here too. Otherwise each call of ensureProxy() would start
// a new test, and since only the latest test counts, the earlier answers would be lost. The test's
// end comes back through writeTested.
bool ProxyFlow::mayStartWork() const {
    return !context.status.isOff() && movie.movieInfoRead() && !proxies.isBusy() && !modes.proToolsVideo.isChosen() &&
           !access.movieRefused() && !access.accessCheck() && !place.proxyFolderCheck();
}

// Acts on two states: a ready proxy may need copying to the active folder, a missing one may need
// making. With no movie, or one that is offline, nothing is started.
void ProxyFlow::decide() {
    const ProxyManager::Status status = shelf.status();
    if (const auto* ready = std::get_if<ProxyManager::Ready>(&status)) {
        forgetFailure();
        // proxyReadable() may start a read test and say no for now; openTested() then brings us
        // here again.
        const auto copy = place.proxyReadable(ready->proxy) ? wantsCopy(ready->proxy) : std::nullopt;
        // The order counts, as these questions have effects: a hold logs and sets a timer, and
        // folderIsProven() may start a write test. So the drive is tested last, once nothing else
        // stands in the way.
        if (copy && !holds.holdsForGuess("copied") && folderIsProven())
            adopt(ready->proxy, *copy);
    } else if (const auto* notMade = std::get_if<ProxyManager::NotMade>(&status)) {
        // The second hold is asked only when proxies go with the session, no session is known, and
        // the guess doesn't hold the job already.
        const bool held = holds.holdsForGuess("made") || (place.waitsForSession() && holds.holdsForPlace());
        if (!held && folderIsProven())
            make(notMade->plan);
    }
}

/// Starts the write test when it isn't; its answer leads back to ensureProxy().
bool ProxyFlow::folderIsProven() {
    if (proxies.folderIsHome() || place.activeFolderIsProven())
        return true;
    place.proveProxyFolder();
    return false;
}

// During a send nothing is copied; the proxy is played from where it is. A copy noted as tried
// isn't offered again, or a failing one would be repeated at every ensureProxy().
std::optional<ProxyPlan> ProxyFlow::wantsCopy(const Path& proxy) const {
    if (proxies.folderIsHome() || context.status.isFollowing())
        return std::nullopt;
    auto plan = shelf.misplaced(proxy);
    return plan && !place.copyTried(plan->output) ? plan : std::nullopt;
}

void ProxyFlow::adopt(const Path& proxy, const ProxyPlan& plan) {
    // Noted before the copy starts, because wantsCopy() goes by this note when the answer leads
    // back to ensureProxy().
    place.noteCopyTried(plan.output);
    context.log(fmt::format("PROXY · copying {} to {} (kept {}) · not made again", proxy.name(),
                            proxies.folder().string(), logWords(context.settings.proxyPlace)));
    proxies.adopt(proxy, plan, lifetime.guard([this, plan](const Result<>& result) { adopted(plan, result); }));
}

void ProxyFlow::adopted(const ProxyPlan& plan, const Result<>& result) {
    if (result) {
        context.log("PROXY · copied · " + plan.output.string());
    } else {
        const std::optional<int> number = result.error().posix;
        context.log(fmt::format("PROXY · not copied: {}{} · the proxy is used from where it is",
                                result.error().description, number ? fmt::format(" (error {})", *number) : ""));
        // The place can be changed while a copy runs, so the error is held against the folder only
        // if it is still the active one.
        if (number && plan.output.parent() == proxies.folder())
            place.setAside(plan.output.parent(), *number);
        else
            place.allowCopyAgain(plan.output);
    }
    // Goes up after a failed copy too.
    ++proxyRevision_;
    shelf.tidyProxies();
    ensureProxy();
}

void ProxyFlow::make(const ProxyPlan& plan) {
    const std::int64_t height = context.settings.proxyHeight;
    const auto seconds = movie.seconds();
    const auto estimate = seconds ? std::optional(ProxyCache::estimate(*seconds, height)) : std::nullopt;
    // Lets the new job log its engine even if the last job used the same one.
    loggedProxyEngine.reset();
    context.log("PROXY · making " + plan.output.string() +
                (estimate ? " · about " + ProxyCache::gigabytes(*estimate) : ""));
    // The callback holds its own copy of the plan, by whose output jobReported() can tell a job
    // that is being stopped.
    proxies.make(plan, estimate, height, start.movieStartChoice().timecode,
                 lifetime.guard([this, plan](const ProxyManager::JobState& report) { jobReported(plan, report); }));
}

// Running reports of a job being stopped are dropped, so progress for the wrong movie isn't shown.
// Its final report, whatever it is, goes to jobStopped() instead of the usual handlers.
void ProxyFlow::jobReported(const ProxyPlan& plan, const ProxyManager::JobState& report) {
    const bool running = std::holds_alternative<ProxyManager::Running>(report);
    const bool stopping = proxyStopping == plan.output;
    if (stopping && running)
        return;
    // Stored before the handlers run, since they may reset it: set afterwards, a job that is done
    // would seem to be still there.
    proxyJob = report;
    if (!running)
        proxyStartedAt.reset();
    if (stopping)
        jobStopped(plan, report);
    else
        match(
            report, [&](const ProxyManager::Running& progress) { jobRunning(progress); },
            [&](const ProxyManager::Done& done) { jobDone(done.proxy); },
            [&](const ProxyManager::Failed& failed) { jobFailed(plan, failed.reason); });
    tell();
}

void ProxyFlow::jobStopped(const ProxyPlan& plan, const ProxyManager::JobState& report) {
    // Cleared before ensureProxy(), which may start the next job; while it is set, movieChanged()
    // stops nothing.
    proxyStopping.reset();
    proxyJob.reset();
    context.log(std::holds_alternative<ProxyManager::Done>(report)
                    ? "PROXY · " + plan.movie.name() + " finished as it was being stopped · kept"
                    : "PROXY · stopped " + plan.movie.name() +
                          " (no longer the session's movie) · its partial removed");
    shelf.tidyProxies();
    ensureProxy();
}

void ProxyFlow::jobRunning(const ProxyManager::Running& report) {
    if (!proxyStartedAt)
        proxyStartedAt = context.clock.uptime();
    // Logs at the start of a job only, while the fraction is unknown or 0. If a job falls back to
    // 0 with another engine, that one is logged as well, but repeated reports at 0 from the same
    // engine are not.
    if (report.fraction.value_or(0) != 0 || !proxies.engine() || proxies.engine() == loggedProxyEngine)
        return;
    loggedProxyEngine = proxies.engine();
    context.log("PROXY · made by " + makerWords(proxies));
}

// Dropping the job lets proxyLine() go on to the shelf's status, which can now find the proxy.
void ProxyFlow::jobDone(const Path& proxy) {
    if (modes.proToolsVideo.ptStandIn() && context.status.isFollowing())
        calls.readyDuringSend();
    context.log("PROXY · ready " + proxy.string());
    proxyJob.reset();
    shelf.tidyProxies();
    ensureProxy();
    // A send that began without the proxy can take it up here; content.take() decides whether it
    // does.
    showPictureIfFollowing();
}

// A failure outside the home folder may be the folder's fault, so its write proof is dropped. If
// the reason names a folder error, the place is set aside and the decision taken again, with no
// failure shown. Otherwise the failure stays in proxyJob, and the movie's access is checked as a
// possible cause.
void ProxyFlow::jobFailed(const ProxyPlan& plan, const std::string& reason) {
    const auto& detail = proxies.failureDetail();
    context.log("PROXY · not made: " + reason + (detail ? " · ffmpeg said: " + *detail : ""));
    if (const Path folder = plan.output.parent(); folder != proxies.homeFolder()) {
        place.forgetProof();
        if (const auto number = ProxyFailure::folderError(reason)) {
            place.setAside(folder, *number);
            proxyJob.reset();
            // Posted, so that the new decision comes after this report has been dealt with,
            // including the tell() at its end.
            ensureProxySoon();
            return;
        }
    }
    access.checkMovieAccess(plan.movie);
    content.proxyFailed(reason);
}

// Leaves the report of a running job alone.
void ProxyFlow::forgetFailure() {
    if (failedJob())
        proxyJob.reset();
}

void ProxyFlow::tell() {
    context.status.changed();
    calls.refreshWaitBanner();
}

// Both a wanted copy and the player wait for this answer, as both ask proxyReadable() first.
void ProxyFlow::openTested() {
    ensureProxy();
    showPictureIfFollowing();
    context.status.changed();
}

void ProxyFlow::movieAllowed() {
    // The failure dates from before access was given, so it no longer says anything about the
    // movie.
    forgetFailure();
    movie.readAgain();
}

void ProxyFlow::movieChanged() {
    access.movieChanged();
    holds.movieChanged();
    forgetFailure();
    const auto running = proxies.runningPlan();
    // While a job is being stopped, a further change needs no second cancel. If the movie goes
    // from A to B to C before A's job has ended, jobStopped() decides by the movie in use then,
    // which is C.
    if (!running || proxyStopping || !ProxyCache::stops(running->movie, movie.file()))
        return;
    // Set before the cancel, so that a report the cancel brings about is already known as that of
    // a stopped job.
    proxyStopping = running->output;
    context.log(
        fmt::format("PROXY · stopping {}: the session's movie is {} now · the right one starts once it has stopped",
                    running->movie.name(), movie.movie()->name()));
    proxies.cancel();
}

void ProxyFlow::showPictureIfFollowing() {
    const auto proxy = context.status.isFollowing() ? shelf.readyProxy() : std::nullopt;
    // If the folder's read test is still to be made, this starts it, and openTested() calls here
    // again.
    if (!proxy || !place.proxyReadable(*proxy))
        return;
    forgetFailure();
    const MovieSwap::Step step = content.take(*proxy);
    if (step == MovieSwap::Step::load)
        proxies.markUsed(*proxy);
    // The follow run starts over only when the content changed; with the same proxy loaded,
    // playback goes on and only the length is brought up to date.
    if (step != MovieSwap::Step::nothing)
        run.restart(movie.seconds());
    else if (window.movie() == proxy) // The movie's length can become known after its proxy was loaded.
        run.setMovieLength(movie.seconds());
}

void ProxyFlow::pictureNotOpened(const Path& proxy, const std::string& reason) {
    // Only a proxy outside the home folder is tested for an error number, since a drive or a
    // permission may be to blame there.
    const bool own = proxy.parent() == proxies.homeFolder();
    context.log(fmt::format("PICTURE · the player couldn't open {} ({}) · said in the menu", proxy.string(), reason));
    context.status.setLastNote(ProxyHome::unopenedNote(own));
    if (!own)
        context.scheduler.askInBackground(
            host::Priority::utility,
            [check = MovieAccessCheck(context.files, context.places), proxy] { return check.openErrno(proxy); },
            lifetime.guard([this, proxy](std::optional<int> number) {
                // No number means the file could be opened, so its folder stays in use.
                if (!number)
                    return;
                place.setUnreadable(proxy, *number);
                ensureProxy();
            }));
    content.loadFailed();
    context.status.changed();
}

void ProxyFlow::clearProxies(bool all) {
    const bool following = context.status.isFollowing();
    // Clearing everything would take away the proxy a send may be playing.
    if (all && following)
        return;
    shelf.clear(all);
    // A loaded proxy whose file is gone is let go, but not in the middle of a send.
    if (const auto loaded = window.movie(); loaded && !following && !context.files.exists(*loaded))
        window.unload();
    if (all)
        ensureProxy();
    context.status.changed();
}

} // namespace qm
