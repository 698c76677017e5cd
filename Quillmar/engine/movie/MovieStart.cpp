/*
 * Works out where the movie starts on the session's timeline and explains that answer in words.
 * The candidates are the clip on Pro Tools' video track, the place where it was last seen, the
 * movie's own timecode and what the settings hold; the settings choose among them. The chosen
 * start is given as a label for display and as seconds for calculation. rememberPlacement stores a
 * start read from Pro Tools, which lastSeen can offer when the track shows no clips.
 */
#include "Quillmar/engine/movie/MovieStart.h"

#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

namespace qm {
namespace {

using Source = AppSettings::MovieStartSource;

/// Keeps a time on a frame's edge from being labelled as the frame before.
constexpr double intoTheFrame = 0.0005;

} // namespace

// What was seen is loaded once here; from then on this copy is searched, changed and saved.
MovieStart::MovieStart(const EngineContext& context, const SessionFacts& session, const MovieInUse& movie,
                       const MappedSend& mapped)
    : context(context), session(session), movie(movie), mapped(mapped),
      seen(SeenPlacements::load(context.defaults, context.places.loginName)) {}

std::optional<double> MovieStart::proToolsStartSeconds() const {
    const auto placement = session.placement();
    const auto sessionStart = session.traceSessionStart();
    if (!placement || !sessionStart || !movie.movie())
        return std::nullopt;
    const std::string& path = movie.movie()->string();
    const std::string& user = context.places.loginName;
    const auto rate = placement->rate(path, user);
    // When the track names its movie, it has to be the one in use, or the clip's place would be
    // given to the wrong file. A track that names none is accepted.
    if (!rate || (placement->trackMovie && !VideoTrackPlacement::samePath(*placement->trackMovie, path, user)))
        return std::nullopt;
    return placement->firstFrameSeconds(*rate, *sessionStart);
}

std::optional<SeenPlacements::Seen> MovieStart::lastSeen() const {
    const auto& track = session.tracePlacement();
    const auto key = session.sessionKey();
    const auto& stamp = movie.movieStamp();
    // Clips that the trace shows now make the memory needless. The stamp is required because the
    // entry is looked up by size and date as well, so a new cut under the same name isn't given
    // the old cut's place.
    if ((track && !track->regions.empty()) || !key || !movie.movie() || !stamp)
        return std::nullopt;
    return seen.last(*key, movie.movie()->string(), stamp->size, stamp->modified.since1970);
}

std::optional<std::string> MovieStart::lastSeenText() const {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto last = lastSeen();
    if (!last)
        return std::nullopt;
    const CivilTime at = context.clock.local(last->at);
    // Months count from 1 and the table from 0: 1 gives Jan and 12 gives Dec. The modulo keeps the
    // index inside the table.
    return fmt::format("{} {}, {}", months[floorModulo(at.month - 1, 12)], at.day, at.format("HH:mm"));
}

std::optional<std::string> MovieStart::label(std::optional<double> seconds) const {
    const auto rate = session.rate();
    if (!seconds || !rate)
        return std::nullopt;
    // At 25 frames a second, frame 1 starts at 0.04 s. A sum that comes out as 0.0399999 would
    // still be in frame 0; with the half millisecond added it is 0.0404999 and falls in frame 1.
    return TimecodeMath(*rate, mapped.tc.sampleRate).labelAtSeconds(*seconds + intoTheFrame);
}

// Takes the Pro Tools start as an argument, so that movieStartSeconds can choose and calculate
// from one and the same reading.
AppSettings::MovieStart MovieStart::choice(std::optional<double> proTools) const {
    const auto last = lastSeen();
    return context.settings.movieStart({.path = movie.movie() ? std::optional(movie.movie()->string()) : std::nullopt,
                                        .ownTimecode = movie.movieInfo() ? movie.movieInfo()->timecode : std::nullopt,
                                        .proTools = label(proTools),
                                        .lastSeen = last ? label(last->seconds) : std::nullopt});
}

AppSettings::MovieStart MovieStart::movieStartChoice() const {
    return choice(proToolsStartSeconds());
}

// For the two Pro Tools sources this returns the seconds themselves, not the label turned back
// into time, which would lose whatever lies between frames. The dereferences rest on the settings
// naming such a source only when they were given its label.
double MovieStart::movieStartSeconds() const {
    const std::optional<double> proTools = proToolsStartSeconds();
    const AppSettings::MovieStart chosen = choice(proTools);
    if (chosen.source == Source::proTools)
        return *proTools;
    if (chosen.source == Source::lastSeen)
        return lastSeen()->seconds;
    // The other sources have only a timecode. One that doesn't parse or has no valid sample falls
    // back to one hour, 01:00:00:00.
    return mapped.seconds(sampleAt(chosen.timecode).value_or(mapped.tc.sampleAt({.hours = 1})));
}

std::optional<std::int64_t> MovieStart::sampleAt(std::string_view start) const {
    const auto timecode = Timecode::parse(start);
    return timecode ? mapped.tc.checkedSampleAt(*timecode) : std::nullopt;
}

std::optional<std::string> MovieStart::endLabel() const {
    const auto length = movie.seconds();
    return length ? std::optional(mapped.tc.labelAtSeconds(movieStartSeconds() + *length + intoTheFrame))
                  : std::nullopt;
}

// Empty when Pro Tools does give a start. Otherwise the tests go from the log itself down to
// single facts, and the first that fails is the reason; later ones rely on the earlier, as the
// tests on the clips rely on there being a placement.
std::optional<std::string> MovieStart::startReason() const {
    if (proToolsStartLabel())
        return std::nullopt;
    if (!session.traceFound())
        return "Pro Tools' log wasn't found";
    const auto placement = session.placement();
    if (!placement)
        return "nothing about the video track in Pro Tools' log since the session opened";
    if (placement->regions.empty())
        return "the video track has no clip";
    const auto origin = placement->origin();
    if (!origin)
        return "clips on the video track place the movie differently; the clip under your next send is used";
    if (*origin < 0)
        return "the clip starts before 00:00:00:00";
    if (!movie.movie())
        return "the session's movie isn't read yet";
    if (placement->movies.empty())
        return "Pro Tools' log didn't name the movie";
    const std::string& path = movie.movie()->string();
    const std::string& user = context.places.loginName;
    if (placement->trackMovie && !VideoTrackPlacement::samePath(*placement->trackMovie, path, user))
        return "the clip on the video track is another movie";
    if (!placement->rate(path, user))
        return "Pro Tools' log didn't give the movie's frame rate";
    if (!session.traceSessionStart())
        return "the session's start isn't read from Pro Tools yet";
    // By now the facts for the start in seconds have been tested, and what label still needs is
    // the session's rate.
    return "the session's frame rate isn't read yet";
}

std::string_view MovieStart::words(Source source) {
    switch (source) {
    case Source::proTools:
        return "where Pro Tools has its clip on the video track";
    case Source::lastSeen:
        return "where Pro Tools had its clip when last seen";
    case Source::movie:
        return "the movie's own timecode";
    case Source::remembered:
        return "set in Settings for this movie";
    // Leaves the switch for the return below, which also serves a value outside the cases.
    case Source::assumed:
        break;
    }
    return "assumed (no timecode in the movie and none set for it)";
}

std::string MovieStart::startLine() const {
    const AppSettings::MovieStart chosen = movieStartChoice();
    return fmt::format("MOVIE starts at {} · {}", chosen.timecode, words(chosen.source));
}

std::string MovieStart::factsLine() const {
    const std::optional<MovieInfo>& info = movie.movieInfo();
    const std::optional<Size> size = info ? info->size : std::nullopt;
    return fmt::format(
        "{}{} (movie timecode: {}) · length {} · picture {}", startLine(),
        movieStartChoice().source == Source::lastSeen ? " (" + lastSeenText().value_or("?") + ")" : "",
        info && info->timecode ? *info->timecode : "none", info ? fmt::format("{:.1f} s", info->seconds) : "not read",
        size ? fmt::format("{}×{}", saturatingInt(size->width), saturatingInt(size->height)) : "size not read");
}

// Does nothing until the start, the session's key and the file's stamp are all known. The movie
// can then be dereferenced, because proToolsStartSeconds is empty without one.
void MovieStart::rememberPlacement() {
    const auto seconds = proToolsStartSeconds();
    const auto key = session.sessionKey();
    const auto& stamp = movie.movieStamp();
    if (!seconds || !key || !stamp)
        return;
    const Path& path = *movie.movie();
    const bool noted = seen.note(
        *key, path.string(),
        {.seconds = *seconds, .size = stamp->size, .modified = stamp->modified.since1970, .at = context.clock.now()});
    // Other movies' entries are dropped only when the track names its movie, which
    // proToolsStartSeconds has already matched to the one in use. Without that name they may still
    // be right, so they stay.
    const bool dropped = session.tracePlacement()->trackMovie && seen.keepOnly(*key, path.string());
    if (dropped)
        context.log("PRO TOOLS video track · what was kept for this session's other movies is dropped: the track's "
                    "movie is " +
                    path.name());
    // Written only when something changed, so repeated calls with the same placement needn't touch
    // the defaults.
    if (noted || dropped)
        seen.save(context.defaults);
}

} // namespace qm
