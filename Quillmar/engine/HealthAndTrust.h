#pragma once

#include "QMPlatform/proxies/ProxyManager.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/FollowRun.h"
#include "Quillmar/engine/SendWatchers.h"

namespace qm {

/// Logs our own figures every half hour, and watches the Accessibility permission come and go.
class HealthAndTrust {
public:
    HealthAndTrust(const EngineContext& context, const ProxyManager& proxies, const SendWatchers& watchers,
                   const FollowRun& run);

    /// Whether the editors can be read: as the watch last saw it, or now while it doesn't run.
    bool accessibilityAllowed() const;
    /// Shows the system's prompt when they can't, once in a run.
    void askForAccessOnce();
    /// Clears a stale permission and asks again.
    void resetAccessibility();

    void startHealth();
    void stopHealth();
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

    bool canRead() const;
    void logHealth();
    void checkTrust();
    std::string editorTimeline(EditorKind editor) const;
    std::string permissionWords(std::optional<Date> launched) const;
    std::string clockTime(Date date) const { return context.clock.local(date).format("HH:mm:ss"); }

    const EngineContext& context;
    const ProxyManager& proxies;
    const SendWatchers& watchers;
    const FollowRun& run;

    host::Timer healthTimer;
    std::optional<Date> onSince;
    ProcessStats healthFrom;
    host::Timer trustTimer;
    bool askedAccess = false;
    bool trusted = false;
    std::optional<TrustSince> trustSince;
    std::map<host::ProcessID, FirstRead> firstRead;
};

} // namespace qm
