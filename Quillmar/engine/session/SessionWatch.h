#pragma once

#include "QMPlatform/protools/ProToolsTraceWatcher.h"
#include "Quillmar/engine/movie/MovieRangeCheck.h"
#include "Quillmar/engine/proxies/ProxyFlow.h"
#include "Quillmar/engine/sends/SendIntake.h"
#include "Quillmar/engine/session/SessionFacts.h"

namespace qm {

/// Reads Pro Tools' log and its scripting service, and brings the session's facts, the movie and the proxy place up to
/// date with what they say.
class SessionWatch {
public:
    struct Parts {
        std::shared_ptr<ProToolsReader> proTools;
        const SendIntake& intake;
        SessionFacts& session;
        MovieInUse& movie;
        MovieStart& start;
        MovieRangeCheck& range;
        ProxyFlow& proxyFlow;
        VideoSyncMode& videoSync;
    };

    SessionWatch(const EngineContext& context, const Parts& parts);

    /// Takes a first look at both, and then one every ten seconds.
    void startMovieWatch();
    void stopMovieWatch();
    /// Asks Pro Tools for the linked movies and the session's facts. A quiet read doesn't log a repeated failure.
    void primeMovie(bool quiet);
    void noteSessionFile(const std::optional<SessionFacts::Answer>& answer);
    /// Takes in a send's read and, before returning, the log as it is now.
    void sendRead(const ProToolsSendRead& read, const TimecodeMath& math);

private:
    struct MovieRead {
        std::vector<MovieFile> movies;
        std::optional<std::string> rate;
        SessionFacts::Answer name;
        SessionFacts::Answer start;
        std::optional<SessionFacts::Answer> path;
    };

    static ProToolsResult<MovieRead> readMovies(ProToolsReader& proTools, bool wantsPath);
    void moviesRead(const MovieRead& read);
    void noteSessionOpen(const MovieRead& read);
    void watchMovie();
    void lookTrace(bool now);
    void traceRead(const ProToolsTraceReader& reader);
    void sessionChanged(SessionFacts::SessionChange change);
    void videoTrackChanged();
    std::string videoTrackLine() const;
    void logLinkedMovies(const ProToolsSendRead& read) const;

    const EngineContext& context;
    std::shared_ptr<ProToolsReader> proTools;
    const SendIntake& intake;
    SessionFacts& session;
    MovieInUse& movie;
    MovieStart& start;
    MovieRangeCheck& range;
    ProxyFlow& proxyFlow;
    VideoSyncMode& videoSync;

    /// Touched only on its queue.
    std::shared_ptr<ProToolsTraceWatcher> trace;
    std::shared_ptr<host::SerialQueue> traceQueue;
    /// Looks are numbered, so that one overtaken by a send's isn't taken in after it.
    std::int64_t looksAsked = 0;
    std::int64_t lookTaken = 0;
    host::Timer movieTimer;
    bool movieReadInFlight = false;
    bool movieReadFailedLogged = false;
    Lifetime lifetime;
};

} // namespace qm
