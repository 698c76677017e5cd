#pragma once

#include "QMCore/model/SeenPlacements.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/movie/MovieInUse.h"
#include "Quillmar/engine/sends/MappedSend.h"
#include "Quillmar/engine/session/SessionFacts.h"

namespace qm {

/// Where the movie's first frame lies on the session's timeline, and where it lay when Pro Tools last said so.
class MovieStart {
public:
    MovieStart(const EngineContext& context, const SessionFacts& session, const MovieInUse& movie,
               const MappedSend& mapped);

    /// Where Pro Tools has it on the video track now.
    std::optional<double> proToolsStartSeconds() const;
    /// The same as timecode; absent too without the session's rate.
    std::optional<std::string> proToolsStartLabel() const { return label(proToolsStartSeconds()); }
    AppSettings::MovieStart movieStartChoice() const;
    double movieStartSeconds() const;
    /// Absent for a typed start that is no timecode, or one whose sample doesn't fit.
    std::optional<std::int64_t> sampleAt(std::string_view start) const;
    /// The timecode at which the movie ends; absent until its length is known.
    std::optional<std::string> endLabel() const;
    /// Why Pro Tools' placement isn't the one in use; absent when it is.
    std::optional<std::string> startReason() const;
    std::optional<SeenPlacements::Seen> lastSeen() const;
    /// "Mar 1, 12:00"
    std::optional<std::string> lastSeenText() const;

    /// The log's line on the start in use, and the same with the file's facts.
    std::string startLine() const;
    std::string factsLine() const;
    /// For the log: where the start came from.
    static std::string_view words(AppSettings::MovieStartSource source);

    void rememberPlacement();

private:
    std::optional<std::string> label(std::optional<double> seconds) const;
    AppSettings::MovieStart choice(std::optional<double> proTools) const;

    const EngineContext& context;
    const SessionFacts& session;
    const MovieInUse& movie;
    const MappedSend& mapped;
    SeenPlacements seen;
};

} // namespace qm
