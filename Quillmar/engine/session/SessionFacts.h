#pragma once

#include "QMCore/protools/ProToolsTraceReader.h"
#include "QMCore/session/ProToolsSendRead.h"
#include "QMPlatform/protools/ProToolsReader.h"
#include "Quillmar/engine/EngineContext.h"

namespace qm {

/// What Pro Tools' log (the trace) and its scripting service (PTSL) have said of the open session.
class SessionFacts {
public:
    using Answer = ProToolsResult<std::optional<std::string>>;

    /// How the session in the log differs from the last look.
    struct SessionChange {
        bool renamed = false;
        bool opened = false;
    };

    explicit SessionFacts(const EngineContext& context) : context(context) {}

    /// The session's name without ".ptx": what picks and placements are filed under.
    std::optional<std::string> sessionKey() const;
    /// The scripting service's rate, else the log's.
    std::optional<FrameRate> rate() const { return ptslRate_ ? ptslRate_ : traceRate; }
    const std::optional<FrameRate>& ptslRate() const { return ptslRate_; }
    /// The session's file, when it bears the session's name.
    std::optional<std::string> sessionFile() const;
    /// As the last send read it.
    const std::optional<std::string>& sessionStartText() const { return sessionStartText_; }
    /// In timecode seconds; the video track counts from it.
    std::optional<double> traceSessionStart() const { return traceSessionStart_; }
    const std::vector<MovieFile>& linkedMovies() const { return linkedMovies_; }
    /// The video track as the log describes it.
    const std::optional<VideoTrackPlacement>& tracePlacement() const { return tracePlacement_; }
    /// The same, narrowed to the clip under the last send and told against the linked movies.
    std::optional<VideoTrackPlacement> placement() const;
    /// The linked movie that stands for the session, and whether the video track decides that.
    MovieFile::Pick trackPick() const;
    bool noSession() const { return noSession_; }
    /// The uptime at which a session was last noted open.
    double sessionShownAt() const { return sessionShownAt_; }

    const std::optional<std::string>& traceSession() const { return traceSession_; }
    bool traceFound() const { return traceFound_; }
    const std::map<std::string, std::int64_t>& traceTransfers() const { return traceTransfers_; }
    const std::vector<std::string>& tracePlugIns() const { return tracePlugIns_; }

    /// `by` says in the log how we know.
    void noteSession(bool open, std::string_view by);
    void noteSessionStart(double seconds, const std::optional<std::string>& text);
    /// Tells whether the path changed. No answer means that it wasn't asked for.
    bool noteSessionFile(const std::optional<Answer>& answer);
    void forgetSessionFile();
    void noteName(const std::string& name);
    void noteRate(std::optional<FrameRate> rate) { ptslRate_ = rate; }
    /// A send's name, and then its selection and session start.
    void noteSendSession(const ProToolsSendRead& read);
    void noteSendSelection(const ProToolsSendRead& read, const TimecodeMath& math);
    /// Pro Tools' list of video files; when it is empty, the movies that its log linked are used.
    void noteMovies(std::vector<MovieFile> listed) { linkedMovies_ = moviesOrTrace(std::move(listed)); }
    bool hasPTSLMoviesRead() const { return hasPTSLMoviesRead_; }

    /// One look at the log is taken in by these four, in this order.
    void noteTransfers(const ProToolsTraceReader& trace, std::optional<double> lastSendAge);
    /// Absent when nothing changed, and at the first look.
    std::optional<SessionChange> noteTraceSession(const ProToolsTraceReader& trace);
    void noteTracePlayback(const ProToolsTraceReader& trace);
    /// Tells whether the video track is new or changed.
    bool noteVideoTrack(const ProToolsTraceReader& trace);

private:
    std::vector<MovieFile> moviesOrTrace(std::vector<MovieFile> listed);
    void forgetOtherSession();

    const EngineContext& context;

    bool traceSeen = false;
    bool traceFound_ = false;
    std::map<std::string, std::int64_t> traceTransfers_;
    std::vector<std::string> tracePlugIns_;
    std::optional<std::string> traceSession_;
    std::int64_t traceOpens = 0;
    std::optional<FrameRate> traceRate;
    std::int64_t traceLoopLists = 0;
    std::optional<VideoTrackPlacement> tracePlacement_;
    std::optional<std::string> traceMovieLogged;

    std::optional<std::string> ptslSession;
    std::optional<FrameRate> ptslRate_;
    std::vector<MovieFile> linkedMovies_;
    bool hasPTSLMoviesRead_ = false;
    std::optional<VideoTrackPlacement::Span> sendSelection;
    std::optional<std::string> sessionStartText_;
    std::optional<double> traceSessionStart_;
    std::optional<std::string> sessionFileRead;
    bool sessionPathFailSaid = false;
    bool noSession_ = false;
    double sessionShownAt_ = 0;
};

} // namespace qm
