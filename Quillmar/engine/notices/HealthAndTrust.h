#pragma once

#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/follow/FollowRun.h"
#include "Quillmar/engine/proxies/ProxyShelf.h"
#include "Quillmar/engine/sends/SendWatchers.h"

namespace qm {

/// Logs our own figures every half hour, and watches the Accessibility permission come and go.
class HealthAndTrust {
public:
    HealthAndTrust(const EngineContext& context, const ProxyShelf& shelf, const SendWatchers& watchers,
                   const FollowRun& run);

    /// Whether the editors can be read now.
    bool canRead() const;
    /// The same as the trust watch last saw it, while that runs.
    bool accessibilityAllowed() const;
    /// Shows the system's prompt when they can't, once in a run.
    void askForAccessOnce();
    /// Clears a stale permission and asks again.
    void resetAccessibility();

    void startHealth();
    void stopHealth() { healthTimer.cancel(); }
    void startTrustWatch();
    void stopTrustWatch() { trustTimer.cancel(); }
    /// A reader has found the editor's process; `first` once in each follow.
    void noteProcessRead(host::ProcessID pid, bool first);

    /// "75 s", "2 min 10 s"
    static std::string span(double seconds);

private:
    /// When the editors became readable, and whether we saw it happen.
    struct TrustSince {
        Date at;
        bool seen = false;
    };
    struct FirstRead {
        Date at;
        bool trusted = false;
    };

    void logHealth();
    void checkTrust();
    std::string editorTimeline(host::ProcessID pid) const;
    std::string permissionWords(std::optional<Date> launched) const;
    std::string clockTime(Date date) const { return context.clock.local(date).format("HH:mm:ss"); }

    const EngineContext& context;
    const ProxyShelf& shelf;
    const SendWatchers& watchers;
    const FollowRun& run;

    host::Timer healthTimer;
    Date onSince;
    ProcessStats healthFrom;
    host::Timer trustTimer;
    bool askedAccess = false;
    bool trusted = false;
    std::optional<TrustSince> trustSince;
    std::map<host::ProcessID, FirstRead> firstRead;
};

} // namespace qm
