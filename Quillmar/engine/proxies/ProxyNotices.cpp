/*
 * Words, shows and hides the wait notice during a send, and the notice about a place that can't be
 * written. refreshWaitBanner() works everything out anew from the flow, the modes and the status,
 * so it can be called after any change. What is remembered here is only until when to say "ready",
 * what the user has closed, and when the tick last looked.
 */
#include "Quillmar/engine/proxies/ProxyNotices.h"

#include "QMCore/proxies/ProxyWait.h"

namespace qm {
namespace {

// All in seconds.
constexpr double refreshInterval = 0.5;
constexpr double trackingInterval = 0.05;
constexpr double placeNoticeDelay = 1;
constexpr double pastReady = 0.1;

// The prefix keeps failures apart from the output paths in the same set. A later failure with the
// same reason counts as closed too.
std::string closedKey(const ProxyManager::Failed& job) {
    return "failed: " + job.reason;
}

} // namespace

ProxyNotices::ProxyNotices(const EngineContext& context, const ProxyFlow::Parts& parts, const ProxyFlow& flow,
                           const PicturePresenter& picture, Notices& notices)
    : context(context), proxies(parts.proxies), movie(parts.movie), modes(parts.modes), content(parts.content),
      flow(flow), picture(picture), notices(notices) {}

void ProxyNotices::refreshWaitBanner() {
    const EngineStatus& status = context.status;
    const ProxyWait::Place place = ProxyWait::storedPlace(context.defaults);
    const bool overVideo = place == ProxyWait::Place::picture && modes.proToolsVideo.isDriving();
    // Outside a send, or when the picture is bypassed or hidden, nothing is shown, whatever the
    // job does.
    const bool mayShow = status.isFollowing() && !status.bypassed() && !status.hidden() &&
                         !modes.videoSync.isDriving() && ProxyWait::visible(picture.front().away, overVideo, place);
    std::optional<Notices::Wait> wait = mayShow ? waitWords() : std::nullopt;
    if (!wait) {
        hideWait();
        return;
    }
    wait->underIcon = place == ProxyWait::Place::menuBar;
    wait->overVideo = overVideo;
    notices.showWait(*wait);
    // The fast timer runs only while the notice lies over Pro Tools' video. It calls this same
    // method, so one that exists is kept and not started again.
    if (!overVideo)
        waitTimer.cancel();
    else if (!waitTimer)
        waitTimer = context.mainQueue().every(trackingInterval, [this] { refreshWaitBanner(); });
}

// The ready message comes first and shows even with a picture loaded. After that a loaded picture
// silences the notice, and a running job goes before a failure.
std::optional<Notices::Wait> ProxyNotices::waitWords() const {
    if (saysReady())
        return Notices::Wait{ProxyWait::readyTitle, ProxyWait::readyDetail, ProxyWait::width};
    if (content.pictureLoaded())
        return std::nullopt;
    const bool proToolsVideo = modes.proToolsVideo.isDriving();
    if (const auto* job = flow.runningJob()) {
        const auto plan = proxies.runningPlan();
        const auto file = movie.file();
        // A job can still be running for another movie; its progress would mislead here.
        if (!plan || waitClosed.contains(plan->output.string()) || !file || !ProxyCache::sameMovie(plan->movie, *file))
            return std::nullopt;
        return Notices::Wait{ProxyWait::title(job->fraction),
                             ProxyWait::detail(ProxyWait::timeLeft(flow.proxySecondsLeft()), proToolsVideo),
                             ProxyWait::width};
    }
    const auto* job = flow.failedJob();
    // While access is being checked the failure isn't told yet, as the check may turn it into a
    // refusal with other words.
    if (!job || flow.access.accessCheck() || waitClosed.contains(closedKey(*job)))
        return std::nullopt;
    if (const auto refused = flow.access.movieRefused())
        return Notices::Wait{MovieAccess::noticeTitle(*refused), MovieAccess::noticeDetail(*refused),
                             MovieAccess::width};
    return Notices::Wait{ProxyWait::failedTitle, ProxyWait::failedDetail(job->reason, proToolsVideo), ProxyWait::width};
}

void ProxyNotices::refreshIfDue(double now) {
    // After a look at 10.0, a tick at 10.3 is passed over and one at 10.5 refreshes.
    if (now - lastWaitLook < refreshInterval)
        return;
    lastWaitLook = now;
    refreshWaitBanner();
}

// Goes through the cases in the same order as waitWords(), so that what gets closed is what was on
// show.
void ProxyNotices::closeWait() {
    if (saysReady()) {
        readyUntil.reset();
    } else if (const auto plan = proxies.runningPlan()) {
        // Keyed by output, so a later job for the same file stays quiet as well.
        waitClosed.insert(plan->output.string());
        context.log("PROXY notice · closed by you · the menu bar ring still shows the progress");
    } else if (const auto* job = flow.failedJob()) {
        waitClosed.insert(closedKey(*job));
        context.log("PROXY notice · \"not prepared\" closed by you");
    }
    hideWait();
}

void ProxyNotices::readyDuringSend() {
    readyUntil = context.clock.uptime() + ProxyWait::readySeconds;
    context.log("PROXY · ready during the send · Pro Tools' video keeps the picture until this send ends · the proxy "
                "from the next send");
    // saysReady() goes by the clock, so something has to refresh once the time is up. The extra
    // 0.1 s makes sure the clock is past readyUntil by then.
    context.mainQueue().postAfter(ProxyWait::readySeconds + pastReady, lifetime.guard([this] { refreshWaitBanner(); }));
}

void ProxyNotices::followStarted() {
    // The conditions are read when the second is over, not now, so a send that has ended by then
    // gives no notice.
    context.mainQueue().postAfter(placeNoticeDelay, lifetime.guard([this] { showPlaceNoticeIfNew(); }));
}

void ProxyNotices::followEnded() {
    // Otherwise a send started soon after could still show the ready message of this one.
    readyUntil.reset();
    hideWait();
}

void ProxyNotices::hideWait() {
    waitTimer.cancel();
    notices.hideWait();
}

void ProxyNotices::showPlaceNoticeIfNew() {
    // Only a folder that can't be written is worth a notice; other reasons for a fallback give
    // none.
    const ProxyHome::CantWrite* failed = flow.place.cantWrite();
    if (!context.status.isFollowing() || !failed || !modes.ownPictureInUse() || flow.access.movieRefused() ||
        context.status.bypassed())
        return;
    if (const auto detail = ProxyHome::noticeDetail(*failed, context.settings.proxyPlace))
        notices.showPlaceNotice(failed->folder, *detail);
}

} // namespace qm
