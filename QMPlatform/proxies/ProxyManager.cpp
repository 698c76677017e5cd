/*
 * Looks proxies up, copies them between folders and clears them out. A lookup plans from the
 * movie's current size and modification time, then tries the plan's file names in the active
 * folder, the look folders and this Mac's cache. Tidying and clearing touch just the active folder
 * and the cache. The partial files of the running job and copy, kept in `jobPlan` and
 * `adoptingPartial`, are what tidying must spare, so both are set and read on the main queue; slow
 * work gets copies instead.
 */
#include "QMPlatform/proxies/ProxyManager.h"

#include "QMCore/proxies/ProxyHome.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Posix.h"
#include "QMPlatform/proxies/MovieInfoProbe.h"
#include "QMPlatform/proxies/ProxyFolderCheck.h"

#include <fmt/core.h>

#include <random>

namespace qm {
namespace {

/// Only this Mac's cache is made with the folders above it: elsewhere they are missing because their drive is.
Result<> makeProxyFolder(host::FileSystem& files, const Path& folder, const Path& homeFolder) {
    if (files.isFolder(folder))
        return {};
    return folder == homeFolder ? files.makeFolders(folder)
                                : files.makeFolder(folder, host::FileSystem::Access::everyone);
}

// Runs in the background, so it takes copies and never reads the manager. The bytes go to the
// partial name first and the move comes last, so a copy cut short never stands under the output's
// name.
Result<> copyIntoPlace(const ProxyServices& services, const Path& proxy, const ProxyPlan& plan,
                       const Path& homeFolder) {
    host::FileSystem& files = services.files;
    const Path folder = plan.output.parent();
    auto copied = makeProxyFolder(files, folder, homeFolder);
    if (copied) {
        const std::int64_t bytes = files.attributes(proxy).value_or(host::FileAttributes{}).size;
        if (!ProxyHome::roomToCopy(bytes, ProxyFolderCheck::freeBytes(files, folder, services.home)))
            return fail("not enough room there", posix::noSpace);
        files.remove(plan.partial);
        // and_then skips the move when the copy failed, leaving the output's name untouched.
        copied = files.copy(proxy, plan.partial).and_then([&] { return files.move(plan.partial, plan.output); });
    }
    if (copied)
        return {};
    files.remove(plan.partial);
    // An error number is always filled in, since a failure without one means "busy" to adopt()'s
    // caller.
    return fail(copied.error().description, copied.error().posix.value_or(posix::inputOutput));
}

} // namespace

Path ProxyManager::defaultCacheFolder(const Path& home) {
    return home / "Library/Caches/Quillmar/Proxies";
}

std::string ProxyManager::newMakerName() {
    std::random_device random;
    // Zero-padded to eight hex digits: 48879 gives "0000beef".
    return fmt::format("{:08x}", random());
}

// `homeFolder_` is declared before `folder_`, so it copies the path before the move empties it.
// Swapping the two members would break this.
ProxyManager::ProxyManager(ProxyServices services, Path cacheFolder, std::string maker)
    : services(std::move(services)), maker(std::move(maker)), homeFolder_(cacheFolder),
      folder_(std::move(cacheFolder)) {}

// setFolders() has already taken the active folder and the cache out of the look folders, so the
// check here catches repeats among the look folders themselves.
std::vector<Path> ProxyManager::allFolders() const {
    std::vector<Path> folders{folder_};
    for (const Path& other : lookFolders_)
        if (!holds(folders, other))
            folders.push_back(other);
    if (!folderIsHome())
        folders.push_back(homeFolder_);
    return folders;
}

void ProxyManager::setFolders(const std::optional<Path>& active, const std::vector<Path>& look, bool shared) {
    folder_ = active.value_or(homeFolder_);
    folderIsShared_ = active && shared;
    // The filter compares with `folder_`, which must therefore be set first.
    lookFolders_ = filtered(look, [this](const Path& other) { return other != folder_ && other != homeFolder_; });
}

void ProxyManager::makeFolder(const Path& folder) {
    makeProxyFolder(services.files, folder, homeFolder_);
}

std::optional<ProxyPlan> ProxyManager::plan(const Path& movie, std::int64_t height,
                                            std::string_view startTimecode) const {
    // ffmpeg could take any other path for an address or an option.
    if (!movie.isAbsolute())
        return std::nullopt;
    const auto attributes = services.files.attributes(movie);
    if (!attributes)
        return std::nullopt;
    return ProxyPlan({movie, attributes->size, attributes->modified}, folder_, height, startTimecode);
}

ProxyManager::Status ProxyManager::status(const std::optional<Path>& movie, std::int64_t height,
                                          std::string_view startTimecode) const {
    if (!movie)
        return NoMovie{};
    auto planned = plan(*movie, height, startTimecode);
    if (!planned)
        return MovieMissing{*movie};
    // Folders come before names: a proxy under the plan's last name in the active folder wins over
    // one under its first name in a look folder.
    for (const Path& folder : allFolders())
        for (const std::string& name : planned->fileNames())
            if (services.files.exists(folder / name))
                return Ready{folder / name};
    return NotMade{std::move(*planned)};
}

std::optional<ProxyPlan> ProxyManager::misplaced(const Path& proxy, const Path& movie, std::int64_t height,
                                                 std::string_view startTimecode) const {
    if (proxy.parent().standardized() == folder_.standardized())
        return std::nullopt;
    return plan(movie, height, startTimecode);
}

std::vector<ProxyCache::Entry> ProxyManager::entries(const Path& folder) const {
    std::vector<ProxyCache::Entry> found;
    for (const host::FolderEntry& entry : services.files.list(folder).value_or(std::vector<host::FolderEntry>{}))
        if (ProxyCache::isProxy(entry.name))
            found.push_back({folder / entry.name, entry.attributes.size, entry.attributes.modified});
    return found;
}

void ProxyManager::markUsed(const Path& proxy) {
    // The modification time doubles as the time of last use: entries() reads it back, and prune()
    // hands it to ProxyCache::prune with the current time.
    services.files.setModified(proxy, services.clock.now());
}

ProxyManager::Removed ProxyManager::tidy(const std::set<Path>& keep, bool pruneActive) {
    Removed removed;
    removeLeftovers(homeFolder_, removed);
    prune(homeFolder_, keep, removed);
    // When the active folder is the cache, it has just been pruned, whatever `pruneActive` says.
    if (!folderIsHome()) {
        removeLeftovers(folder_, removed);
        if (pruneActive)
            prune(folder_, keep, removed);
    }
    return removed;
}

void ProxyManager::removeLeftovers(const Path& folder, Removed& removed) {
    for (const std::string& name : services.files.names(folder).value_or(std::vector<std::string>{})) {
        const Path file = folder / name;
        // `jobPlan` stays set after its job ends, so isRunning() is asked first; from then on that
        // partial file counts as left over.
        if (!ProxyCache::isPartial(name) || (isRunning() && file == jobPlan->partial) || file == adoptingPartial)
            continue;
        const auto attributes = services.files.attributes(file);
        // Outside the cache, a partial file written 3,600 s ago may be another Mac's work and
        // stays; one of 90,000 s is past `leftoverAge` and goes. In the cache, age doesn't matter.
        if (folder != homeFolder_ && attributes && services.clock.now() - attributes->modified < leftoverAge)
            continue;
        removed.bytes = saturatingAdd(removed.bytes, attributes ? attributes->size : 0);
        if (services.files.remove(file))
            removed.files.push_back(name);
    }
}

void ProxyManager::prune(const Path& folder, const std::set<Path>& keep, Removed& removed) {
    const std::vector<ProxyCache::Entry> proxies = entries(folder);
    for (const Path& file : ProxyCache::prune(proxies, keep, services.clock.now())) {
        if (!services.files.remove(file))
            continue;
        removed.files.push_back(file.name());
        // The match is dereferenced, so ProxyCache::prune must pick its paths from `proxies`.
        removed.bytes = saturatingAdd(removed.bytes, std::ranges::find(proxies, file, &ProxyCache::Entry::path)->bytes);
    }
}

std::int64_t ProxyManager::clear(const std::set<Path>& keep) {
    std::vector<ProxyCache::Entry> proxies = entries();
    // Added only when it is another folder, or its proxies would be listed twice.
    if (!folderIsHome())
        append(proxies, entries(homeFolder_));
    std::int64_t bytes = 0;
    for (const ProxyCache::Entry& proxy : proxies)
        if (!keep.contains(proxy.path) && services.files.remove(proxy.path))
            bytes = saturatingAdd(bytes, proxy.bytes);
    return bytes;
}

void ProxyManager::adopt(const Path& proxy, const ProxyPlan& plan, std::function<void(Result<>)> done) {
    if (isBusy()) {
        done(fail("busy"));
        return;
    }
    const ProxyPlan own = plan.madeBy(maker);
    // Set before the copy starts: it makes isBusy() true and shields the file from
    // removeLeftovers() until the answer is back.
    adoptingPartial = own.partial;
    services.scheduler.askInBackground(
        host::Priority::utility,
        [services = services, proxy, own, home = homeFolder_] { return copyIntoPlace(services, proxy, own, home); },
        lifetime.guard([this, done = std::move(done)](const Result<>& copied) {
            // Reset before `done` runs, so that the callback can itself start a job or another
            // copy.
            adoptingPartial.reset();
            done(copied);
        }));
}

void ProxyManager::movieInfo(const Path& movie, std::function<void(std::optional<MovieInfo>)> done) {
    const auto orAskFFmpeg = [this, movie, done = std::move(done)](const std::optional<MovieInfo>& info) {
        // The program is looked for only when macOS gave no facts and the path is absolute;
        // otherwise `done` gets the system's answer, even an empty one.
        const auto ffmpeg = info || !movie.isAbsolute() ? std::nullopt : ffmpegPath();
        if (ffmpeg)
            MovieInfoProbe::askFFmpeg(services, movie, *ffmpeg, lifetime.guard(done));
        else
            done(info);
    };
    MovieInfoProbe::askSystem(services, movie, lifetime.guard(orAskFFmpeg));
}

Path ProxyManager::bundledFFmpeg() const {
    return services.bundle / "Contents/Helpers/ffmpeg";
}

// In order of preference: the bundled program, then Homebrew's place on Apple silicon, then its
// place on Intel.
std::vector<Path> ProxyManager::ffmpegCandidates() const {
    return {bundledFFmpeg(), Path("/opt/homebrew/bin/ffmpeg"), Path("/usr/local/bin/ffmpeg")};
}

std::optional<Path> ProxyManager::ffmpegPath() const {
    // Looked up afresh on each call, so a program installed meanwhile is found. A folder or a file
    // without execute permission is passed over for the next candidate.
    for (const Path& candidate : ffmpegCandidates())
        if (const auto found = services.files.attributes(candidate); found && found->isFile() && found->executable)
            return candidate;
    return std::nullopt;
}

} // namespace qm
