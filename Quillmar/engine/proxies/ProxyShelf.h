#pragma once

#include "QMCore/proxies/ProxyHome.h"
#include "QMPlatform/proxies/ProxyManager.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/movie/MovieInUse.h"
#include "Quillmar/engine/movie/MovieStart.h"

namespace qm {

/// The proxy store as it bears on the movie in use, and its housekeeping.
class ProxyShelf {
public:
    ProxyShelf(const EngineContext& context, ProxyManager& proxies, const MovieInUse& movie, const MovieStart& start)
        : context(context), proxies(proxies), movie(movie), start(start) {}

    ProxyManager::Status status() const;
    std::optional<Path> readyProxy() const;
    /// The plan for the active folder, when the ready proxy lies in another.
    std::optional<ProxyPlan> misplaced(const Path& proxy) const;
    ProxyHome::Tally activeTally() const { return tally(proxies.folder()); }
    /// Settings' count of the proxies kept.
    std::string cacheLine() const;

    void tidyProxies();
    /// Removes every proxy, or all but the movie's, and logs it.
    void clear(bool all);
    void showProxiesInFinder();

private:
    ProxyHome::Tally tally(const Path& folder) const;

    const EngineContext& context;
    ProxyManager& proxies;
    const MovieInUse& movie;
    const MovieStart& start;
};

} // namespace qm
