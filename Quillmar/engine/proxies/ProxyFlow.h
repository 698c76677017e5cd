#pragma once

#include "Quillmar/engine/follow/FollowRun.h"
#include "Quillmar/engine/modes/PictureModes.h"
#include "Quillmar/engine/movie/MovieAccessWatch.h"
#include "Quillmar/engine/proxies/ProxyHolds.h"
#include "Quillmar/engine/proxies/ProxyPlaceFlow.h"
#include "Quillmar/engine/proxies/ProxyShelf.h"

namespace qm {

/// Keeps the movie in use supplied with a proxy, found, copied or made, and puts it in the player. The picture window
/// plays nothing else.
class ProxyFlow {
public:
    struct Parts {
        ProxyManager& proxies;
        const SessionFacts& session;
        const SendIntake& intake;
        MovieInUse& movie;
        const MovieStart& start;
        const PictureModes& modes;
        PictureWindow& window;
        PictureContent& content;
        FollowRun& run;
    };
    struct Calls {
        std::function<void()> refreshWaitBanner;
        /// The proxy got ready while Pro Tools' video stands in for it.
        std::function<void()> readyDuringSend;
    };

    ProxyFlow(const EngineContext& context, const Parts& parts, Calls calls);

    ProxyShelf shelf;
    ProxyPlaceFlow place;
    ProxyHolds holds;
    MovieAccessWatch access;

    /// The running job's last report, and the last job's failure; null when there is none.
    const ProxyManager::Running* runningJob() const;
    const ProxyManager::Failed* failedJob() const;
    /// How far the running job is; 0 until it has told.
    std::optional<double> runningFraction() const {
        return runningJob() ? std::optional(runningJob()->fraction.value_or(0)) : std::nullopt;
    }
    std::optional<double> proxySecondsLeft() const;
    /// Counts finished copies.
    std::int64_t proxyRevision() const { return proxyRevision_; }

    /// For the menu and Settings: how the proxy stands, why it isn't kept in the chosen place, and where else it is
    /// read from.
    std::string proxyLine() const;
    std::optional<std::string> proxyPlaceNote() const;
    std::optional<std::string> proxyElsewhereNote() const;
    /// There is a movie, and a send would be shown from its proxy.
    bool inPlay() const { return movie.movie() && modes.ownPictureInUse(); }

    /// Decides what the proxy needs now and starts that. Always reports a change.
    void ensureProxy();
    /// The same, after the work that is under way on the main queue.
    void ensureProxySoon();
    void showPictureIfFollowing();
    void pictureNotOpened(const Path& proxy, const std::string& reason);
    /// Forgets what concerned the last movie, and stops its job.
    void movieChanged();
    void clearProxies(bool all);

private:
    bool mayStartWork() const;
    void decide();
    bool folderIsProven();
    std::optional<ProxyPlan> wantsCopy(const Path& proxy) const;
    void adopt(const Path& proxy, const ProxyPlan& plan);
    void adopted(const ProxyPlan& plan, const Result<>& result);
    void make(const ProxyPlan& plan);
    void jobReported(const ProxyPlan& plan, const ProxyManager::JobState& report);
    void jobStopped(const ProxyPlan& plan, const ProxyManager::JobState& report);
    void jobRunning(const ProxyManager::Running& report);
    void jobDone(const Path& proxy);
    void jobFailed(const ProxyPlan& plan, const std::string& reason);
    void forgetFailure();
    void openTested();
    void movieAllowed();
    /// Has the menu and the wait notice catch up.
    void tell();

    const EngineContext& context;
    ProxyManager& proxies;
    MovieInUse& movie;
    const MovieStart& start;
    const PictureModes& modes;
    PictureWindow& window;
    PictureContent& content;
    FollowRun& run;
    Calls calls;

    std::optional<ProxyManager::JobState> proxyJob;
    std::optional<double> proxyStartedAt;
    /// The output of a job that is being stopped because the movie changed.
    std::optional<Path> proxyStopping;
    std::optional<std::string> loggedProxyEngine;
    std::int64_t proxyRevision_ = 0;
    Lifetime lifetime;
};

} // namespace qm
