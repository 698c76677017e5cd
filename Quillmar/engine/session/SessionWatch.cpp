/*
 * Polls the log and the scripting service, and passes what they say on to the session's facts, the
 * movie, its start and the proxy place. Timed looks at the log and movie reads run on queues of
 * their own and come back through the lifetime guard, whereas a send waits for its look at the
 * log. In each path the facts are noted before the movie is settled, because settling and the
 * start depend on them. The start as it was beforehand is kept for comparison, so that a move is
 * logged once, after all the facts are in.
 */
#include "Quillmar/engine/session/SessionWatch.h"

#include "QMCore/proxies/ProxyHold.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm {
namespace {

constexpr double watchInterval = 10;

// Gives no text both for a question that wasn't asked and for one that succeeded.
std::optional<std::string> errorText(const std::optional<SessionFacts::Answer>& answer) {
    return answer && !*answer ? std::optional(answer->error().description) : std::nullopt;
}

} // namespace

SessionWatch::SessionWatch(const EngineContext& context, const Parts& parts)
    : context(context), proTools(parts.proTools), intake(parts.intake), session(parts.session), movie(parts.movie),
      start(parts.start), range(parts.range), proxyFlow(parts.proxyFlow), videoSync(parts.videoSync),
      trace(std::make_shared<ProToolsTraceWatcher>(context.files, context.places.home / "Library/Logs/Avid")),
      traceQueue(context.scheduler.makeSerialQueue("Quillmar.trace", host::Priority::utility)) {}

void SessionWatch::startMovieWatch() {
    // The first read isn't quiet, so its failure is logged even if an earlier one was.
    primeMovie(false);
    lookTrace(false);
    movieTimer = context.mainQueue().every(watchInterval, [this] { watchMovie(); });
}

void SessionWatch::stopMovieWatch() {
    // This stops further looks, but a read already under way still delivers its answer.
    movieTimer.cancel();
    movieReadFailedLogged = false;
}

void SessionWatch::watchMovie() {
    lookTrace(false);
    if (context.settings.driveVideoSync && context.status.isWatching())
        videoSync.refreshVideoSync();
    // The log is looked at on every tick, but Pro Tools itself is asked just while no send is in
    // progress and it is the front application.
    if (!intake.isIdle())
        return;
    const auto front = context.workspace.frontApplication();
    if (front && front->bundleID == VideoWindowController::proToolsBundleID)
        primeMovie(true);
}

void SessionWatch::sendRead(const ProToolsSendRead& read, const TimecodeMath& math) {
    // The order matters: the name comes first because the proxy place depends on the session, and
    // the selection precedes the movies because the fallback in noteMovies uses the placement
    // narrowed by it.
    session.noteSendSession(read);
    proxyFlow.place.applyProxyPlace();
    session.noteSendSelection(read, math);
    session.noteMovies(read.movies);
    movie.settle();
    // Waits for the log, so that the line below describes the track as it is now.
    lookTrace(true);
    logLinkedMovies(read);
}

void SessionWatch::logLinkedMovies(const ProToolsSendRead& read) const {
    const auto placement = session.placement();
    // With fewer than two movies on the track there is no choice to explain.
    if (!placement || placement->movies.size() < 2)
        return;
    std::string line = "PRO TOOLS video track · " + placement->factsLine(read.movies, context.places.loginName);
    if (!movie.chosenFile() && session.linkedMovies().size() >= 2 && session.trackPick().movie) {
        const auto source = movie.movieSource();
        line += fmt::format(" · showing {} ({})", movie.movie() ? movie.movie()->name() : "none",
                            source ? source->logWords() : "?");
    }
    if (const auto firstFrame = start.proToolsStartLabel())
        line += " · set by the track: the movie's first frame at " + *firstFrame;
    context.log(line);
}

void SessionWatch::noteSessionFile(const std::optional<SessionFacts::Answer>& answer) {
    // Another path means that what was proven of the proxy place no longer applies.
    if (session.noteSessionFile(answer))
        proxyFlow.place.forgetProof();
}

void SessionWatch::primeMovie(bool quiet) {
    // A call during a read is dropped, not queued.
    if (!proTools || movieReadInFlight)
        return;
    movieReadInFlight = true;
    const bool wantsPath = context.settings.proxyPlace == ProxyPlace::session;
    // The work holds its own share of the reader and doesn't touch this object, so it can outlive
    // the watch.
    context.scheduler.ask(
        context.work, [proTools = proTools, wantsPath] { return readMovies(*proTools, wantsPath); },
        lifetime.guard([this, quiet](const ProToolsResult<MovieRead>& read) {
            // Cleared before the test for being off; otherwise a read that ended while off would
            // block all later ones.
            movieReadInFlight = false;
            if (context.status.isOff())
                return;
            // Over quiet reads that fail, fail, succeed and fail, the first and the fourth are
            // logged. A read that isn't quiet logs its failure regardless.
            const bool failedBefore = std::exchange(movieReadFailedLogged, !read);
            if (read)
                moviesRead(*read);
            else if (!quiet || !failedBefore)
                context.log("PRO TOOLS movie read failed · " + read.error().description +
                            " (read again in 10 s while Pro Tools is in front, and at the next send)");
        }));
}

ProToolsResult<SessionWatch::MovieRead> SessionWatch::readMovies(ProToolsReader& proTools, bool wantsPath) {
    auto movies = proTools.readMovies();
    // Just the movie list can fail the whole read. A failed rate becomes an absent one, and the
    // name, start and path carry their own errors along.
    if (!movies)
        return failWith(movies.error());
    return MovieRead{.movies = std::move(*movies),
                     .rate = proTools.readSessionRate().value_or(std::nullopt),
                     .name = proTools.readSessionName(),
                     .start = proTools.readSessionStart(),
                     .path = wantsPath ? std::optional(proTools.readSessionPath()) : std::nullopt};
}

void SessionWatch::moviesRead(const MovieRead& read) {
    const AppSettings::MovieStart before = start.movieStartChoice();
    // Runs first, because a new name drops the session start that is noted further down.
    noteSessionOpen(read);
    // An absent rate clears the stored one, so that session.rate() falls back on the log's. It is
    // needed next to turn the start into seconds.
    session.noteRate(read.rate ? FrameRate::fromPTSL(*read.rate) : std::nullopt);
    if (const auto rate = session.rate(); rate && read.start)
        session.noteSessionStart(ProToolsSendRead::startSeconds(*read.start, *rate), *read.start);
    session.noteMovies(read.movies);
    movie.settle();
    // A new movie's start is logged when its file has been read.
    if (movie.movieInfoRead() && start.movieStartChoice() != before) {
        context.log(start.startLine());
        range.checkMovieRange();
        context.status.changed();
    }
    start.rememberPlacement();
}

void SessionWatch::noteSessionOpen(const MovieRead& read) {
    // A failed answer and an answer without a name both end up as no name.
    const std::optional<std::string> name = read.name.value_or(std::nullopt);
    // A denial in either answer outranks a name. An empty name or another kind of error leaves the
    // open state as it was.
    if (ProxyHold::noSessionSaid(errorText(read.name)) || ProxyHold::noSessionSaid(errorText(read.path)))
        session.noteSession(false, "Pro Tools' answer");
    else if (name && !name->empty())
        session.noteSession(true, "Pro Tools gave its name");
    if (name)
        session.noteName(*name);
    // The path follows the name, since sessionFile() checks one against the other when the proxy
    // place is applied.
    noteSessionFile(read.path);
    proxyFlow.place.applyProxyPlace();
    proxyFlow.holds.notePlaceShown(proxyFlow.place.waitsForSession() &&
                                   ProxyHold::sessionShown(name, std::ssize(read.movies), errorText(read.path)));
}

void SessionWatch::lookTrace(bool now) {
    // The number is fixed when the look is asked for. If a timed look 5 is still on its way when a
    // send asks for and takes look 6, then 5 is below lookTaken on arrival and is dropped.
    const auto take = [this, look = ++looksAsked](const ProToolsTraceReader& reader) {
        if (look < lookTaken)
            return;
        lookTaken = look;
        traceRead(reader);
    };
    if (!now) {
        context.scheduler.ask(
            *traceQueue, [trace = trace] { return trace->look(); }, lifetime.guard(take));
        return;
    }
    ProToolsTraceReader reader;
    // Going through the same serial queue keeps the watcher on it, at the price of waiting for
    // looks already queued.
    traceQueue->runAndWait([&] { reader = trace->look(); });
    take(reader);
}

void SessionWatch::traceRead(const ProToolsTraceReader& reader) {
    const AppSettings::MovieStart startBefore = start.movieStartChoice();
    const std::optional<std::string> reasonBefore = start.startReason();

    session.noteTransfers(reader, intake.lastSendAge());
    if (const auto change = session.noteTraceSession(reader))
        sessionChanged(*change);
    session.noteTracePlayback(reader);
    // While off, the new track is logged but the movie isn't settled on it.
    if (session.noteVideoTrack(reader)) {
        if (!context.status.isOff())
            videoTrackChanged();
        context.log("PRO TOOLS video track · " + videoTrackLine());
    }

    const bool moved = start.movieStartChoice() != startBefore;
    if (moved) {
        context.log(start.startLine());
        range.checkMovieRange();
    }
    // A changed reason refreshes the status without a line in the log.
    if (moved || start.startReason() != reasonBefore)
        context.status.changed();
    start.rememberPlacement();
}

void SessionWatch::sessionChanged(SessionFacts::SessionChange change) {
    const std::optional<std::string>& name = session.traceSession();
    // While a send is open, the file, the proof and the held place are left alone, as the send may
    // already have told of the new session.
    if (!intake.sendOpen()) {
        session.forgetSessionFile();
        proxyFlow.place.forgetProof();
        proxyFlow.holds.forgetPlace();
    }
    // A reopening under the same name passes both branches and leaves the open state untouched.
    if (change.renamed && name)
        session.noteSession(true, "its log names one");
    else if (change.renamed && !intake.sendOpen())
        session.noteSession(false, "its log shows the session closed");
    proxyFlow.place.applyProxyPlace();
    // A session that merely closed leaves nothing to read again.
    if (!name && !change.opened)
        return;
    context.log((name ? "PRO TOOLS session opened · " + *name
                      : "PRO TOOLS Dashboard came up · a session opening that Pro Tools' log may not name") +
                " · its rate and movie read again");
    if (intake.isIdle())
        primeMovie(true);
}

void SessionWatch::videoTrackChanged() {
    // Pro Tools has answered and nothing is linked, so an empty list is noted again to let the
    // fallback try the movie that the track now names.
    if (!movie.movie() && session.linkedMovies().empty() && session.hasPTSLMoviesRead())
        session.noteMovies({});
    if (!session.linkedMovies().empty() || movie.chosenFile())
        movie.settle();
    // The placement is present here, because this is called after noteVideoTrack returned true.
    const std::optional<std::string>& trackMovie = session.tracePlacement()->trackMovie;
    const auto isOnTrack = [&](const MovieFile& linked) {
        return VideoTrackPlacement::samePath(*trackMovie, linked.posixPath(), context.places.loginName);
    };
    // A track movie missing from the linked ones suggests that the list is out of date, so it is
    // read again. The first test also guards the lambda's dereference.
    if (trackMovie && std::ranges::none_of(session.linkedMovies(), isOnTrack))
        primeMovie(true);
}

std::string SessionWatch::videoTrackLine() const {
    const VideoTrackPlacement& track = *session.tracePlacement();
    if (track.regions.empty())
        return "no movie clip on it";
    const auto firstFrame = start.proToolsStartLabel();
    if (!firstFrame)
        return "not used for now: " + start.startReason().value_or("?");
    std::string line = "the movie's first frame at " + *firstFrame;
    // With three clips, a track that has an origin reads "(3 clips agree)"; without one, the clip
    // under the last send decided and the count is given for context.
    if (const std::size_t clips = track.regions.size(); clips >= 2)
        line += track.origin() ? fmt::format(" ({} clips agree)", clips)
                               : fmt::format(" (the clip under your last send; {} clips on the track)", clips);
    return track.trimmed() ? line + " · trimmed head (not yet proven)" : line;
}

} // namespace qm
