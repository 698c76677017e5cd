#pragma once

#include "QMCore/proxies/ProxyHome.h"
#include "QMPlatform/proxies/ProxyManager.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/session/SessionFacts.h"

#include <set>

namespace qm {

/// Turns the user's choice of where proxies go into the store's folders. A folder is proved before it is written to or
/// played from, and one that fails is set aside for this Mac's cache.
class ProxyPlaceFlow {
public:
    struct Calls {
        /// A write test has answered, or an open test.
        std::function<void()> writeTested;
        std::function<void()> openTested;
    };

    ProxyPlaceFlow(const EngineContext& context, const SessionFacts& session, ProxyManager& proxies, Calls calls)
        : context(context), session(session), proxies(proxies), calls(std::move(calls)) {}

    /// Why proxies go to this Mac instead of the wanted place.
    const std::optional<ProxyHome::Fallback>& proxyFallback() const { return proxyFallback_; }
    const ProxyHome::CantWrite* cantWrite() const;
    /// Proxies go with the session, and Pro Tools hasn't said where that is.
    bool waitsForSession() const;
    std::optional<MovieAccess::Place> proxyFolderRefused() const { return proxyFolderRefused_; }
    /// Settings' line under a place.
    std::string proxyPlaceLine(ProxyPlace place, const std::optional<std::string>& folder) const;
    ProxyHome::Where whereIs(const Path& folder) const;

    void applyProxyPlace();
    /// At a send: tries the wanted place again when it was set aside long enough ago.
    void retryProxyPlace();
    /// Forgets every failure, proof and copy; the place is then to be applied.
    void forgetTrials();
    void setAside(const Path& folder, int errorNumber);

    /// A write test is under way.
    bool proxyFolderCheck() const { return proxyFolderCheck_; }
    bool activeFolderIsProven() const { return proxyFolderProven == proxies.folder(); }
    void proveProxyFolder();
    void forgetProof() { proxyFolderProven.reset(); }

    /// Whether the proxy's folder may be played from. Starts its open test when there has been none.
    bool proxyReadable(const Path& proxy);
    void setUnreadable(const Path& proxy, int errorNumber);

    /// A proxy is copied to one output only once for each place.
    bool copyTried(const Path& output) const { return adoptTried.contains(output); }
    void noteCopyTried(const Path& output) { adoptTried.insert(output); }
    void allowCopyAgain(const Path& output) { adoptTried.erase(output); }

private:
    struct Applied {
        ProxyPlace place = ProxyPlace::thisMac;
        std::optional<Path> active;
        std::optional<ProxyHome::Fallback> fallback;

        bool operator==(const Applied&) const = default;
    };

    /// On this host; absent for this Mac, and while it can't be named.
    std::optional<Path> folderOf(ProxyPlace place) const;
    std::vector<Path> lookFolders() const;
    void announce(const Applied& applied);
    void forgetTests();
    bool timedOut(const Path& folder) const;
    void takeProof(std::int64_t run, const Path& folder, std::optional<int> answer);
    void takeLateProof(const Path& folder, std::optional<int> answer);
    void takeOpenTest(std::int64_t run, const Path& proxy, std::optional<int> answer);

    const EngineContext& context;
    const SessionFacts& session;
    ProxyManager& proxies;
    Calls calls;

    std::optional<ProxyHome::Fallback> proxyFallback_;
    std::optional<MovieAccess::Place> proxyFolderRefused_;
    double proxySetAsideAt = 0;
    std::optional<Applied> proxyPlaceSaid;
    std::set<Path> adoptTried;

    std::optional<Path> proxyFolderProven;
    bool proxyFolderCheck_ = false;
    std::int64_t proofRun = 0;

    std::set<Path> proxyReadProven;
    std::set<Path> proxyUnreadable;
    /// The open tests under way, each with its number.
    std::map<Path, std::int64_t> proxyReadChecks;
    std::int64_t proxyReadRun = 0;
    Lifetime lifetime;
};

} // namespace qm
