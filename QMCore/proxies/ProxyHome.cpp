/*
 * Turns the place setting and the paths behind it into a proxy folder, and into the sentences that
 * tell the user about it. wanted() gives the folder and missing() the reason there is none; both
 * rest on the same two folder functions, so for a place other than this Mac exactly one of them
 * has a value. missing() never gives a CantWrite: that one comes in from the caller, and the
 * sentence functions take it like the other fallbacks. Nothing here keeps state between calls.
 */
#include "QMCore/proxies/ProxyHome.h"

#include "QMCore/proxies/ProxyCache.h"
#include "QMCore/session/MovieFile.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Posix.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/Variant.h"

#include <fmt/core.h>

namespace qm::ProxyHome {
namespace {

constexpr const char* limitsSentence = "Kept under 20 GB; a proxy unused for 30 days is removed.";

// Gives a fragment without a full stop, because menuNote() and settingsLine() put it after a colon
// and settingsLine() adds its own stop. An error number without a case of its own gets the last
// wording, which asks about the drive.
std::string cantWriteWords(int errorNumber, ProxyPlace place) {
    const std::string subject = place == ProxyPlace::session ? "the session's folder" : "that folder";
    switch (errorNumber) {
    case posix::notPermitted:
        return "macOS isn't allowing Quillmar to use " + subject;
    case posix::permissionDenied:
        return "this Mac's user isn't allowed to use " + subject;
    case posix::noSpace:
        return subject + " is on a drive without enough room";
    case posix::readOnlyVolume:
        return subject + " is on a drive that can't be written";
    case posix::timedOut:
        return subject + " is on a drive that isn't answering";
    default:
        return subject + " can't be used (is its drive connected?)";
    }
}

} // namespace

std::string Where::words() const {
    switch (kind) {
    case Kind::chosen:
        return fmt::format("the folder you chose ({})", name);
    case Kind::other:
        return fmt::format("\"{}\"", name);
    case Kind::session:
        return "the session's folder";
    case Kind::thisMac:
        break;
    }
    return "this Mac";
}

// Only an absolute path with one of three session endings counts, in capitals or not. A file at
// the root gives nothing, since its parent "/" is just one character long. "/Jobs/Mix/Mix.PTX"
// leads to "/Jobs/Mix/Quillmar Proxies".
std::optional<Path> sessionFolder(const std::optional<std::string>& sessionFile) {
    if (!sessionFile)
        return std::nullopt;
    // The conversion comes first because the tests below look for a leading slash, which another
    // form of path may lack.
    const std::string file = MovieFile{.path = *sessionFile}.posixPath();
    const std::string lower = lowercased(file);
    const bool isSession = lower.ends_with(".ptx") || lower.ends_with(".ptf") || lower.ends_with(".pts");
    const Path folder = Path(file).parent();
    if (!file.starts_with('/') || !isSession || folder.string().size() <= 1)
        return std::nullopt;
    return folder / folderName;
}

std::optional<Path> chosenFolder(const std::optional<std::string>& chosen) {
    if (!chosen || !chosen->starts_with('/') || chosen->size() <= 1)
        return std::nullopt;
    const Path folder(*chosen);
    // Whoever picks the proxy folder itself gets that folder, not a second one nested inside it.
    return folder.name() == folderName ? folder : folder / folderName;
}

std::optional<Path> wanted(ProxyPlace place, const std::optional<std::string>& sessionFile,
                           const std::optional<std::string>& chosen) {
    if (place == ProxyPlace::thisMac)
        return std::nullopt;
    return place == ProxyPlace::session ? sessionFolder(sessionFile) : chosenFolder(chosen);
}

std::optional<Fallback> missing(ProxyPlace place, const std::optional<std::string>& sessionFile,
                                const std::optional<std::string>& chosen) {
    // Asking wanted() instead of repeating its tests keeps the two from disagreeing about when a
    // folder can be named.
    if (place == ProxyPlace::thisMac || wanted(place, sessionFile, chosen))
        return std::nullopt;
    return place == ProxyPlace::session ? Fallback(NoSession{}) : Fallback(NoFolder{});
}

std::string words(const Fallback& fallback, ProxyPlace place) {
    return match(
        fallback, [&](const CantWrite& failure) { return cantWriteWords(failure.errorNumber, place); },
        [](NoSession) { return std::string("Pro Tools hasn't said where the session is yet"); },
        [](NoFolder) { return std::string("no folder is chosen yet"); });
}

std::string menuNote(const Fallback& fallback, ProxyPlace place) {
    return "Proxies are kept on this Mac: " + words(fallback, place);
}

// The text opens with its own separator so that it can directly follow other words. A fallback
// without a folder and error number adds nothing.
std::string logDetail(const Fallback& fallback) {
    const auto* failure = std::get_if<CantWrite>(&fallback);
    return failure ? fmt::format(" · {} · error {}", failure->folder.string(), failure->errorNumber) : "";
}

// The order of the tests matters. This Mac needs no fallback, and a fallback has to come before
// the place's own sentence, which would otherwise describe a folder that isn't in use. `refused`
// shows only together with a fallback.
std::string settingsLine(ProxyPlace place, const std::optional<std::string>& chosenName,
                         const std::optional<Fallback>& fallback, std::optional<MovieAccess::Place> refused) {
    if (place == ProxyPlace::thisMac)
        return fmt::format("In Quillmar's own folder on this Mac, never beside your media. {}", limitsSentence);
    if (fallback)
        return fmt::format("On this Mac for now: {}.{}", words(*fallback, place),
                           refused ? " " + MovieAccess::menuNote(*refused) : "");
    if (place == ProxyPlace::session)
        return fmt::format("In a \"{}\" folder beside the session file, so the picture is ready on any Mac that opens "
                           "the session. About 1 GB for every 10 minutes of picture. These aren't cleared after 30 "
                           "days: remove them when the job is done.",
                           folderName);
    return fmt::format("In a \"{}\" folder inside {}. {}", folderName, chosenName.value_or("your folder"),
                       limitsSentence);
}

std::optional<std::string> noticeDetail(const Fallback& fallback, ProxyPlace place) {
    const auto* failure = std::get_if<CantWrite>(&fallback);
    if (!failure)
        return std::nullopt;
    const bool withSession = place == ProxyPlace::session;
    if (failure->errorNumber == posix::notPermitted)
        return fmt::format("macOS isn't allowing {}. The menu shows how.",
                           withSession ? "the session's folder" : "your folder");
    return fmt::format("{} can't be used right now. The menu says why.",
                       withSession ? "The session's folder" : "Your folder");
}

std::string count(Tally tally) {
    return fmt::format("{} prox{} · {}", tally.count, tally.count == 1 ? "y" : "ies",
                       ProxyCache::gigabytes(tally.bytes));
}

// Without another folder, this Mac's count stands alone and unlabelled. With one, this Mac's part
// is added only if it holds at least one proxy, so an empty cache isn't mentioned.
std::string countLine(ProxyPlace place, std::optional<Tally> elsewhere, Tally home) {
    if (!elsewhere)
        return count(home);
    return fmt::format("{}: {}{}", place == ProxyPlace::session ? "With this session" : "In your folder",
                       count(*elsewhere), home.count >= 1 ? " · On this Mac: " + count(home) : "");
}

// Both sides are standardized, so two spellings of one path can match. The first match wins: a
// folder that is both the session's and the chosen one is reported as the session's. The name is
// taken from the parent because the proxy folders made here share one name: "/Work/Quillmar
// Proxies" gives "Work".
Where whereIs(const Path& folder, const KnownFolders& known) {
    const Path standard = folder.standardized();
    const auto is = [&](const std::optional<Path>& other) { return other && other->standardized() == standard; };
    if (is(known.home))
        return {Where::Kind::thisMac};
    if (is(known.sessionFolder))
        return {Where::Kind::session};
    return {is(known.chosenFolder) ? Where::Kind::chosen : Where::Kind::other, standard.parent().name()};
}

std::string elsewhereNote(const Where& readFrom, const std::optional<Where>& copiedTo) {
    if (!copiedTo)
        return fmt::format("This movie's proxy is read from {}.", readFrom.words());
    return fmt::format("This movie's proxy is read from {} for now. It is copied to {} when no send is open.",
                       readFrom.words(), copiedTo->words());
}

std::string unopenedNote(bool own) {
    return fmt::format("Picture not shown: its proxy couldn't be opened. {}",
                       own ? "Settings → Picture → Proxy → Clear All… makes it again."
                           : "The next send looks for it again.");
}

// The copy has to leave the cache's reserve free as well. The saturating sum stops at the largest
// number; a plain one could overflow for a huge size and make it seem to fit.
bool roomToCopy(std::int64_t bytes, std::int64_t free) {
    return free >= saturatingAdd(bytes, ProxyCache::reserve);
}

// It is the proxy's folder that is compared, so a proxy kept in this Mac's cache stays with the
// player, while one in a folder outside it is let go.
bool releasedAtClose(const Path& proxy, const Path& home) {
    return !proxy.parent().isWithin(home);
}

} // namespace qm::ProxyHome
