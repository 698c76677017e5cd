/*
 * Works out where proxies are kept and which folders they are looked for in, and falls back to the
 * home folder when the wanted place is missing or fails. Write and read tests run in the
 * background against a time limit, and their answers go out through writeTested and openTested.
 * proxyFallback_ holds the reason for a fallback, and applyProxyPlace() turns it into the folders
 * the proxy manager uses, so it must be called after each change to the fallback or the unreadable
 * folders.
 */
#include "Quillmar/engine/proxies/ProxyPlaceFlow.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Posix.h"
#include "QMPlatform/proxies/MovieAccessCheck.h"
#include "QMPlatform/proxies/ProxyFolderCheck.h"

#include <fmt/core.h>

namespace qm {
namespace {

/// Seconds for a drive to answer a test, and before a place that was set aside is tried again.
constexpr double testLimit = 20;
constexpr double retryAfter = 600;

} // namespace

const ProxyHome::CantWrite* ProxyPlaceFlow::cantWrite() const {
    return proxyFallback_ ? std::get_if<ProxyHome::CantWrite>(&*proxyFallback_) : nullptr;
}

bool ProxyPlaceFlow::waitsForSession() const {
    return context.settings.proxyPlace == ProxyPlace::session &&
           proxyFallback_ == ProxyHome::Fallback(ProxyHome::NoSession{});
}

// Only the place in use gets a fallback or refusal in its line, as those were found out for that
// place alone.
std::string ProxyPlaceFlow::proxyPlaceLine(ProxyPlace place, const std::optional<std::string>& folder) const {
    const bool inUse = place == context.settings.proxyPlace;
    return ProxyHome::settingsLine(place, folder ? std::optional(Path(*folder).name()) : std::nullopt,
                                   inUse ? proxyFallback_ : std::nullopt, inUse ? proxyFolderRefused_ : std::nullopt);
}

ProxyHome::Where ProxyPlaceFlow::whereIs(const Path& folder) const {
    return ProxyHome::whereIs(folder, {.home = proxies.homeFolder(),
                                       .sessionFolder = folderOf(ProxyPlace::session),
                                       .chosenFolder = folderOf(ProxyPlace::folder)});
}

std::optional<Path> ProxyPlaceFlow::folderOf(ProxyPlace place) const {
    const auto folder = ProxyHome::wanted(place, session.sessionFile(), context.settings.proxyFolder);
    return folder ? std::optional(context.places.onHost(*folder)) : std::nullopt;
}

// The chosen folder is looked in under every setting, the session's only while proxies go with the
// session. Unreadable folders are left out until the place is tried again.
std::vector<Path> ProxyPlaceFlow::lookFolders() const {
    const auto besideSession =
        context.settings.proxyPlace == ProxyPlace::session ? folderOf(ProxyPlace::session) : std::nullopt;
    std::vector<Path> folders;
    for (const auto& folder : {besideSession, folderOf(ProxyPlace::folder)})
        if (folder && !proxyUnreadable.contains(*folder))
            folders.push_back(*folder);
    return folders;
}

void ProxyPlaceFlow::applyProxyPlace() {
    const ProxyPlace place = context.settings.proxyPlace;
    const std::optional<Path> wanted = folderOf(place);
    // A write failure is kept as long as it concerns the wanted folder. When the setting or the
    // session leads to another folder, the failure is dropped and only a missing place counts.
    if (!cantWrite() || cantWrite()->folder != wanted)
        proxyFallback_ = ProxyHome::missing(place, session.sessionFile(), context.settings.proxyFolder);
    if (!cantWrite() || cantWrite()->errorNumber != posix::notPermitted)
        proxyFolderRefused_.reset();
    const Applied applied{.place = place, .active = proxyFallback_ ? std::nullopt : wanted, .fallback = proxyFallback_};
    // Set on every call, because the folders to look in can change while the place itself, and so
    // the announcement, stays the same.
    proxies.setFolders(applied.active, lookFolders(), place != ProxyPlace::thisMac);
    if (applied != proxyPlaceSaid)
        announce(applied);
}

void ProxyPlaceFlow::announce(const Applied& applied) {
    proxyPlaceSaid = applied;
    // With a new place, copies that were tried before get another chance.
    adoptTried.clear();
    if (applied.place != ProxyPlace::thisMac) {
        std::string line = fmt::format("PROXY place · {} · {}", logWords(applied.place),
                                       applied.active ? applied.active->string() : "Quillmar's own folder on this Mac");
        if (const auto& fallback = applied.fallback)
            line +=
                " · kept on this Mac: " + ProxyHome::words(*fallback, applied.place) + ProxyHome::logDetail(*fallback);
        context.log(line);
    }
    context.status.changed();
}

void ProxyPlaceFlow::setAside(const Path& folder, int errorNumber) {
    // Must be set before applyProxyPlace(), which keeps it if the folder is the wanted one and so
    // leaves no active folder.
    proxyFallback_ = ProxyHome::CantWrite{folder, errorNumber};
    proxyFolderRefused_.reset();
    if (errorNumber == posix::notPermitted)
        proxyFolderRefused_ = MovieAccessCheck(context.files, context.places).place(folder);
    proxySetAsideAt = context.clock.uptime();
    forgetProof();
    applyProxyPlace();
}

void ProxyPlaceFlow::retryProxyPlace() {
    // One time covers both writing and reading: a place set aside at 1000 is tried again after
    // 1600, and another failure in between starts the wait over.
    if ((!cantWrite() && proxyUnreadable.empty()) || context.clock.uptime() - proxySetAsideAt <= retryAfter)
        return;
    // Forgetting the failure makes the wanted folder active again, but unproven, so it is tested
    // before anything is written there.
    forgetTests();
    applyProxyPlace();
}

// Unlike a timed retry, this also lets copies be tried again when the place stays the same.
void ProxyPlaceFlow::forgetTrials() {
    forgetTests();
    adoptTried.clear();
}

void ProxyPlaceFlow::forgetTests() {
    proxyFallback_.reset();
    forgetProof();
    proxyUnreadable.clear();
    proxyReadProven.clear();
}

bool ProxyPlaceFlow::timedOut(const Path& folder) const {
    return cantWrite() && *cantWrite() == ProxyHome::CantWrite{folder, posix::timedOut};
}

void ProxyPlaceFlow::proveProxyFolder() {
    const Path folder = proxies.folder();
    const std::int64_t run = ++proofRun;
    proxyFolderCheck_ = true;
    context.scheduler.askInBackground(
        host::Priority::utility,
        [&files = context.files, folder, pid = context.system.ownProcess()] {
            return ProxyFolderCheck::prepare(files, folder, pid);
        },
        lifetime.guard([this, run, folder](std::optional<int> answer) {
            // An answer to the latest test that comes after the limit has ended it, with the
            // folder set aside for that very reason, can still put things right. Others go to
            // takeProof(), which drops them if they are outdated.
            if (run == proofRun && !proxyFolderCheck_ && timedOut(folder))
                takeLateProof(folder, answer);
            else
                takeProof(run, folder, answer);
        }));
    // If the answer came first, the test is over by now and this does nothing.
    context.mainQueue().postAfter(testLimit,
                                  lifetime.guard([this, run, folder] { takeProof(run, folder, posix::timedOut); }));
}

/// Only the first answer to the latest test counts.
void ProxyPlaceFlow::takeProof(std::int64_t run, const Path& folder, std::optional<int> answer) {
    if (run != proofRun || !std::exchange(proxyFolderCheck_, false))
        return;
    // If the active folder changed during the test, the answer is of no use, but writeTested() is
    // called all the same, so that the new folder gets its turn.
    if (folder == proxies.folder()) {
        if (answer)
            setAside(folder, *answer);
        else
            proxyFolderProven = folder;
    }
    calls.writeTested();
}

void ProxyPlaceFlow::takeLateProof(const Path& folder, std::optional<int> answer) {
    // The limit is written out here and in takeOpenTest(), so the words have to change along with
    // testLimit.
    context.log(fmt::format("PROXY place · {} answered after the 20 s limit: {}", folder.string(),
                            answer ? fmt::format("error {}", *answer) : "it can be written"));
    // Cleared first, because applyProxyPlace() would otherwise keep the timeout as the reason not
    // to use the folder.
    proxyFallback_.reset();
    if (answer) {
        setAside(folder, *answer);
    } else {
        applyProxyPlace();
        proxyFolderProven = folder;
    }
    calls.writeTested();
}

// One file that opens proves its whole folder. False can also mean that the answer isn't there
// yet; openTested() tells when to ask again.
bool ProxyPlaceFlow::proxyReadable(const Path& proxy) {
    const Path folder = proxy.parent();
    if (folder == proxies.homeFolder() || proxyReadProven.contains(folder))
        return true;
    if (proxyReadChecks.contains(folder))
        return false;
    // The number lets a late answer or timer of an earlier test be told from those of this one.
    const std::int64_t run = proxyReadChecks[folder] = ++proxyReadRun;
    auto take = lifetime.guard([this, run, proxy](std::optional<int> answer) { takeOpenTest(run, proxy, answer); });
    context.scheduler.askInBackground(
        host::Priority::userInitiated,
        [check = MovieAccessCheck(context.files, context.places), proxy] { return check.openErrno(proxy); }, take);
    // The answer and the limit share one handler; whichever comes first removes the folder's entry
    // and so ends the test.
    context.mainQueue().postAfter(testLimit, [take]() mutable { take(posix::timedOut); });
    return false;
}

void ProxyPlaceFlow::takeOpenTest(std::int64_t run, const Path& proxy, std::optional<int> answer) {
    const Path folder = proxy.parent();
    const std::optional<std::int64_t> underWay = lookUp(proxyReadChecks, folder);
    if (underWay == run) {
        proxyReadChecks.erase(folder);
        if (answer)
            setUnreadable(proxy, *answer);
        else
            proxyReadProven.insert(folder);
    } else if (!answer && !underWay && proxyUnreadable.erase(folder) > 0) {
        context.log("PROXY · " + proxy.string() + " opened after the 20 s limit · its folder is looked in again");
        proxyReadProven.insert(folder);
        // The timeout may also have set the folder aside for writing, and that is lifted with it.
        if (timedOut(folder))
            proxyFallback_.reset();
        applyProxyPlace();
    } else {
        // Nothing has changed, so nobody is told.
        return;
    }
    calls.openTested();
}

// One file that can't be opened rules out its whole folder, both for looking and as proof of
// reading.
void ProxyPlaceFlow::setUnreadable(const Path& proxy, int errorNumber) {
    context.log(fmt::format(
        "PROXY · {} can't be opened (error {}{}) · its folder isn't looked in until the place is tried again",
        proxy.string(), errorNumber, errorNumber == posix::notPermitted ? ": macOS refuses the read" : ""));
    const Path folder = proxy.parent();
    proxyUnreadable.insert(folder);
    proxyReadProven.erase(folder);
    proxySetAsideAt = context.clock.uptime();
    // If this is also the wanted place for proxies, it is set aside for writing too; otherwise
    // only the folders to look in change.
    if (folder == folderOf(context.settings.proxyPlace))
        setAside(folder, errorNumber);
    else
        applyProxyPlace();
}

} // namespace qm
