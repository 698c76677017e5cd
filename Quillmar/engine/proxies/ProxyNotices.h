#pragma once

#include "Quillmar/engine/notices/Notices.h"
#include "Quillmar/engine/proxies/ProxyFlow.h"

namespace qm {

/// Tells the user, during a send, why there is no picture yet, or that proxies can't be kept where they should be.
class ProxyNotices {
public:
    ProxyNotices(const EngineContext& context, const ProxyFlow::Parts& parts, const ProxyFlow& flow,
                 const PicturePresenter& picture, Notices& notices);

    /// Shows, rewords, moves or hides the wait notice.
    void refreshWaitBanner();
    /// The tick's refresh, at most twice a second.
    void refreshIfDue(double now);
    /// The user closed it.
    void closeWait();
    void readyDuringSend();
    void followStarted();
    void followEnded();

private:
    std::optional<Notices::Wait> waitWords() const;
    bool saysReady() const { return readyUntil > context.clock.uptime(); }
    void hideWait();
    void showPlaceNoticeIfNew();

    const EngineContext& context;
    const ProxyManager& proxies;
    const MovieInUse& movie;
    const PictureModes& modes;
    const PictureContent& content;
    const ProxyFlow& flow;
    const PicturePresenter& picture;
    Notices& notices;

    std::optional<double> readyUntil;
    /// What the user closed, for the rest of the run: a job's output, or a failure.
    std::set<std::string> waitClosed;
    /// Keeps the notice on Pro Tools' video window while that is dragged.
    host::Timer waitTimer;
    double lastWaitLook = 0;
    Lifetime lifetime;
};

} // namespace qm
