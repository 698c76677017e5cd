/*
 * Merges what the scripting service and the log say of the open session into one set of facts. The
 * note functions store an answer and log it when it is news; the const getters work out the rest
 * from what is stored, with the service's name and rate ranking above the log's. Facts that belong
 * to one session, such as the send's selection and the session start, are dropped when the name
 * changes. The first look at the log serves as a baseline, which works because noteTracePlayback
 * marks the log as seen after noteTransfers and noteTraceSession have run.
 */
#include "Quillmar/engine/session/SessionFacts.h"

#include "QMCore/diagnostics/EditorInFront.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <cmath>

namespace qm {
namespace {

/// Two session starts closer than this, in seconds, are the same.
constexpr double sameStart = 0.0005;

// "Reel 1.ptx" and "Reel 1" give the same key, so names from either source can be compared.
std::optional<std::string> keyOf(const std::optional<std::string>& name) {
    return name ? std::optional(withoutSuffix(*name, ".ptx")) : std::nullopt;
}

// Two absent names count as the same; an absent one and a present one differ.
bool sameName(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b ? sameText(*a, *b) : !a && !b;
}

} // namespace

std::optional<std::string> SessionFacts::sessionKey() const {
    return keyOf(ptslSession ? ptslSession : traceSession_);
}

std::optional<std::string> SessionFacts::sessionFile() const {
    if (!sessionFileRead)
        return std::nullopt;
    const std::string file = MovieFile{*sessionFileRead}.posixPath();
    // The path held may still be that of an earlier session: a file named "Reel 2.ptx" is withheld
    // while the key is "Reel 1".
    return sameName(Path(file).stem(), sessionKey()) ? std::optional(file) : std::nullopt;
}

std::optional<VideoTrackPlacement> SessionFacts::placement() const {
    if (!tracePlacement_)
        return std::nullopt;
    // A start that hasn't been read counts as zero.
    return tracePlacement_->at(sendSelection, traceSessionStart_.value_or(0))
        .telling(linkedMovies_, context.places.loginName);
}

MovieFile::Pick SessionFacts::trackPick() const {
    const auto track = placement();
    return MovieFile::pick(linkedMovies_, track ? track->trackMovie : std::nullopt, context.places.loginName);
}

void SessionFacts::noteSession(bool open, std::string_view by) {
    // The flag is the inverse of `open`, so equal values mean a change. It begins as false, so a
    // first note of an open session does nothing, and the time below is taken just when a session
    // follows a noted absence.
    if (open != noSession_)
        return;
    noSession_ = !open;
    if (open)
        sessionShownAt_ = context.clock.uptime();
    if (!context.status.isOff())
        context.log(fmt::format("PRO TOOLS · {} ({})", open ? "a session is open" : "no session open", by));
}

void SessionFacts::noteSessionStart(double seconds, const std::optional<std::string>& text) {
    if (traceSessionStart_ && std::abs(*traceSessionStart_ - seconds) <= sameStart)
        return;
    // Worked out before the new value is stored. A first start of zero isn't logged, since
    // placement already counts from zero without one.
    const bool worthALine = traceSessionStart_ || seconds != 0;
    traceSessionStart_ = seconds;
    if (worthALine)
        context.log(fmt::format("PRO TOOLS session starts {} · the video track counts from there",
                                text ? Timecode::withoutSubframes(*text) : "00:00:00:00 (not read)"));
}

bool SessionFacts::noteSessionFile(const std::optional<Answer>& answer) {
    if (!answer)
        return false;
    if (!*answer) {
        // The flag keeps repeated failures to one line until an answer succeeds or the file is
        // forgotten. The path last read is kept.
        if (!std::exchange(sessionPathFailSaid, true))
            context.log(fmt::format("PRO TOOLS · didn't say where the session's file is ({}) · asked again at the next "
                                    "look and at a send{}",
                                    answer->error().description,
                                    sessionFileRead ? " · the place last read stays" : ""));
        return false;
    }
    sessionPathFailSaid = false;
    // A successful answer without a path clears the one held, and that counts as a change too.
    return !sameName(std::exchange(sessionFileRead, **answer), **answer);
}

void SessionFacts::forgetSessionFile() {
    sessionFileRead.reset();
    sessionPathFailSaid = false;
}

void SessionFacts::noteName(const std::string& name) {
    if (sameName(ptslSession, name))
        return;
    // The rate isn't dropped here; SessionWatch::moviesRead notes the new one straight after the
    // name.
    ptslSession = name;
    sendSelection.reset();
    traceSessionStart_.reset();
}

void SessionFacts::noteSendSession(const ProToolsSendRead& read) {
    sessionStartText_ = read.sessionStart;
    // Without a name the send can't be told from the session already known, so the name and rate
    // stay.
    if (!read.session)
        return;
    // The new session's rate comes with the mapping; until then its log tells it.
    if (ptslSession && !sameName(ptslSession, read.session))
        ptslRate_.reset();
    ptslSession = read.session;
}

void SessionFacts::noteSendSelection(const ProToolsSendRead& read, const TimecodeMath& math) {
    const std::int64_t start = read.startSample(math);
    // Cleared first, so that a send without a usable sample rate leaves no selection rather than
    // the previous send's.
    sendSelection.reset();
    // With a start at sample 172800000 and 48000 samples a second, an inSample of 96000 becomes
    // 3602 seconds.
    if (math.sampleRate > 0)
        sendSelection = {.start = math.secondsAtSample(saturatingAdd(read.inSample, start)),
                         .end = math.secondsAtSample(saturatingAdd(read.outSample, start))};
    noteSessionStart(math.secondsAtSample(start), read.sessionStart);
}

std::vector<MovieFile> SessionFacts::moviesOrTrace(std::vector<MovieFile> listed) {
    hasPTSLMoviesRead_ = true;
    // Must be asked before the list is moved away below.
    const bool noneListed = listed.empty();
    // placement() is still told against the old linked movies here, as noteMovies stores the new
    // list after this returns.
    auto movies = MovieFile::fromTrace(
        std::move(listed), placement(), context.places.home.string(), context.places.loginName,
        [this](const std::string& path) { return context.files.exists(context.places.onHost(path)); });
    // The fallback is logged once for a path, until another one takes its place.
    if (noneListed && !movies.empty() && traceMovieLogged != movies.front().path) {
        traceMovieLogged = movies.front().path;
        context.log(fmt::format("PRO TOOLS movie · Pro Tools listed no video files · the one its log linked: {}{}",
                                movies.front().posixPath(), movies.front().online ? "" : " (not found on this Mac)"));
    }
    return movies;
}

void SessionFacts::noteTransfers(const ProToolsTraceReader& trace, std::optional<double> lastSendAge) {
    traceFound_ = trace.lines() > 0;
    // Absent at the first look, when there are no earlier counts to compare with.
    const auto before = traceSeen ? std::optional(traceTransfers_) : std::nullopt;
    if (const auto line = EditorInFront::transferWords(trace.transfers(), before, lastSendAge))
        context.log(*line);
    traceTransfers_ = trace.transfers();

    if (trace.connectPlugIns() == tracePlugIns_)
        return;
    tracePlugIns_ = trace.connectPlugIns();
    if (!tracePlugIns_.empty())
        context.log("PRO TOOLS · RX Connect plug-ins it loaded: " + join(tracePlugIns_, ", "));
}

std::optional<SessionFacts::SessionChange> SessionFacts::noteTraceSession(const ProToolsTraceReader& trace) {
    // Both comparisons need the old values, so they come before the two assignments.
    const SessionChange change{.renamed = !sameName(trace.session(), traceSession_),
                               .opened = trace.opens() != traceOpens};
    traceSession_ = trace.session();
    traceOpens = trace.opens();
    if (!traceSeen || !(change.renamed || change.opened))
        return std::nullopt;
    // Reopening a session under the same name keeps its facts.
    if (change.renamed)
        forgetOtherSession();
    return change;
}

void SessionFacts::forgetOtherSession() {
    // A send can tell of a new session before the log is next looked at, and then its facts are the new session's.
    if (traceSession_ && sameName(keyOf(traceSession_), keyOf(ptslSession)))
        return;
    // From here sessionKey() and rate() fall back on what the log says.
    ptslRate_.reset();
    ptslSession.reset();
    sendSelection.reset();
    traceSessionStart_.reset();
}

void SessionFacts::noteTracePlayback(const ProToolsTraceReader& trace) {
    traceSeen = true;
    traceRate = trace.timecodeRate();
    if (std::exchange(traceLoopLists, trace.loopLists()) != trace.loopLists())
        context.log("PRO TOOLS loop playback · its looped list isn't the video track · the track stays as last read");
}

bool SessionFacts::noteVideoTrack(const ProToolsTraceReader& trace) {
    // A track that vanishes from the log is stored but reported as false, so a caller that gets
    // true can read tracePlacement() without a test.
    const bool isNew = trace.placement() && trace.placement() != tracePlacement_;
    tracePlacement_ = trace.placement();
    return isNew;
}

} // namespace qm
