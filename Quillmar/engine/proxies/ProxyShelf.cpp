/*
 * Answers what the proxy store holds for the movie in use, and tidies, clears or shows that store.
 * status() asks the ProxyManager afresh on each call, with the movie's file, the proxy height
 * setting and the start timecode; readyProxy(), tidyProxies() and clear() build on its answer. No
 * answer is kept here, so a changed movie or setting counts from the next call.
 */
#include "Quillmar/engine/proxies/ProxyShelf.h"

#include "QMCore/proxies/ProxyHome.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

namespace qm {

ProxyManager::Status ProxyShelf::status() const {
    return proxies.status(movie.file(), context.settings.proxyHeight, start.movieStartChoice().timecode);
}

std::optional<Path> ProxyShelf::readyProxy() const {
    const ProxyManager::Status found = status();
    const auto* ready = std::get_if<ProxyManager::Ready>(&found);
    return ready ? std::optional(ready->proxy) : std::nullopt;
}

std::optional<ProxyPlan> ProxyShelf::misplaced(const Path& proxy) const {
    const auto file = movie.file();
    return file ? proxies.misplaced(proxy, *file, context.settings.proxyHeight, start.movieStartChoice().timecode)
                : std::nullopt;
}

ProxyHome::Tally ProxyShelf::tally(const Path& folder) const {
    ProxyHome::Tally tally;
    for (const ProxyCache::Entry& entry : proxies.entries(folder)) {
        ++tally.count;
        tally.bytes += entry.bytes;
    }
    return tally;
}

std::string ProxyShelf::cacheLine() const {
    // The active folder gets its own tally only when it isn't the home folder; otherwise the same
    // files would be counted twice.
    const auto elsewhere = proxies.folderIsHome() ? std::nullopt : std::optional(activeTally());
    return ProxyHome::countLine(context.settings.proxyPlace, elsewhere, tally(proxies.homeFolder()));
}

void ProxyShelf::tidyProxies() {
    std::set<Path> keep;
    const ProxyManager::Status found = status();
    if (const auto* ready = std::get_if<ProxyManager::Ready>(&found))
        keep.insert(ready->proxy);
    // A proxy that is only planned is kept too, so a file already at its output path isn't tidied
    // away.
    if (const auto* notMade = std::get_if<ProxyManager::NotMade>(&found))
        keep.insert(notMade->plan.output);
    // Proxies beside a session belong to the job, and stay however old they are.
    const auto removed = proxies.tidy(keep, context.settings.proxyPlace == ProxyPlace::folder);
    if (!removed.files.empty())
        context.log(fmt::format("PROXY cache · removed {} ({}): {}", removed.files.size(),
                                ProxyCache::gigabytes(removed.bytes), join(removed.files, ", ")));
}

void ProxyShelf::clear(bool all) {
    std::set<Path> keep;
    // With `all` set, the set stays empty and no proxy is spared.
    if (const auto ready = all ? std::nullopt : readyProxy())
        keep.insert(*ready);
    // The removal runs as an argument of the log call, so dropping this line would drop the
    // clearing too.
    context.log(fmt::format("PROXY cache · cleared {} ({})", ProxyCache::gigabytes(proxies.clear(keep)),
                            all ? "all; the open session's is made again" : "unused; kept the open session's"));
}

void ProxyShelf::showProxiesInFinder() {
    if (const auto ready = readyProxy()) {
        context.log("PROXY · shown in the Finder");
        context.opener.reveal(*ready);
        return;
    }
    Path folder = proxies.folder();
    // Only the home folder is created here; an active folder that is missing is passed over for
    // it.
    if (!context.files.exists(folder)) {
        folder = proxies.homeFolder();
        context.files.makeFolders(folder);
    }
    context.log("PROXY · folder shown in the Finder");
    context.opener.open(folder);
}

} // namespace qm
