/*
 * Works out which linked movie file belongs to which media object, since the playlist names just
 * the objects. link() and describeLatest() collect the files and their facts; learnPlaylist() then
 * tries to pair objects not yet known and builds the placement from what is known afterwards. A
 * pairing is made just when a single file is left as the answer, and it is kept for later
 * playlists along with the kind of evidence behind it.
 */
#include "QMCore/protools/TracedMovies.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"

#include <algorithm>

namespace qm {
namespace {

using Segment = TracedMovies::Segment;
using Told = VideoTrackPlacement::Told;

template <class Map, class Value>
void setOrRemove(Map& map, const std::string& key, const std::optional<Value>& value) {
    // An absent value erases the old one, so facts from an earlier description don't mix with the
    // latest.
    if (value)
        map.insert_or_assign(key, *value);
    else
        map.erase(key);
}

/// In the order first seen.
std::vector<std::string> distinctMobs(const std::vector<Segment>& segments) {
    std::vector<std::string> mobs;
    for (const Segment& segment : segments)
        if (!holds(mobs, segment.mob))
            mobs.push_back(segment.mob);
    return mobs;
}

/// Where the movie's first frame stands, when all segments that have a start agree on it.
std::optional<std::int64_t> commonOrigin(const std::vector<Segment>& segments) {
    std::optional<std::int64_t> common;
    for (const Segment& segment : segments) {
        if (!segment.start)
            continue;
        // A start of 1000 with an offset of 200 puts the first frame at 800, and so does a start
        // of 1500 with 700. One segment that disagrees, or a difference that can't be computed,
        // leaves no common origin.
        const auto origin = checkedSubtract(*segment.start, segment.offset.value_or(0));
        if (!origin || (common && common != origin))
            return std::nullopt;
        common = origin;
    }
    return common;
}

} // namespace

void TracedMovies::link(const std::string& path) {
    // A movie linked again isn't listed twice, but it does become the latest, so the facts that
    // follow go to it.
    if (!firstWhere(linked, [&](const std::string& known) { return sameText(known, path); }))
        linked.push_back(path);
    latestLinked = path;
}

void TracedMovies::describeLatest(const VideoTrackPlacement::MovieFacts& facts) {
    if (!latestLinked)
        return;
    setOrRemove(linkedRates, *latestLinked, facts.rate);
    setOrRemove(linkedStarts, *latestLinked, facts.start);
    setOrRemove(linkedLengths, *latestLinked, facts.length);
}

// Starts, lengths and the pairings already made are kept; the links and their rates go.
void TracedMovies::forgetLinks() {
    linked.clear();
    latestLinked.reset();
    linkedRates.clear();
}

VideoTrackPlacement TracedMovies::learnPlaylist(std::vector<VideoTrackPlacement::Region> regions,
                                                std::vector<Segment> segments) {
    // Filler has an empty mob and would otherwise be treated as a media object to identify.
    std::erase_if(segments, [](const Segment& segment) { return segment.mob.empty(); });
    // Must come before the placement is built: copies() and the paths below read the pairings that
    // this step may add.
    learn(segments);

    VideoTrackPlacement placement{.regions = std::move(regions), .movies = linked, .copies = copies()};
    for (const Segment& segment : segments) {
        placement.mobs.push_back(segment.mob);
        if (const auto path = lookUp(mobPaths_, segment.mob))
            placement.paths[segment.mob] = *path;
    }
    for (const std::string& path : linked)
        placement.facts[path] = facts(path);
    if (const auto movie = trackMovie(segments)) {
        placement.trackMovie = movie->path;
        placement.told = movie->told;
        placement.movieRate = lookUp(linkedRates, movie->path);
    }
    return VideoTrackPlacement::make(std::move(placement));
}

void TracedMovies::learn(const std::vector<Segment>& segments) {
    // Fixed before the loop, so the count of new mobs stays the same while pairings are made. The
    // unassigned movies do shrink, and a mob paired early narrows the choice for those after it.
    const auto newMobs =
        filtered(distinctMobs(segments), [&](const std::string& mob) { return !mobPaths_.contains(mob); });
    for (const std::string& mob : newMobs) {
        const auto own = filtered(segments, [&](const Segment& segment) { return segment.mob == mob; });
        if (const auto movie = identify(own, newMobs.size() == 1)) {
            mobPaths_[mob] = movie->path;
            mobTold[mob] = movie->told;
        }
    }
}

std::optional<TracedMovies::Identified> TracedMovies::identify(const std::vector<Segment>& segments,
                                                               bool onlyNewMob) const {
    const auto theOne = [](const Paths& paths, Told told) {
        return paths.size() == 1 ? std::optional(Identified{paths.front(), told}) : std::nullopt;
    };
    const Paths free = unassigned();
    const Paths fitting = filtered(free, [&](const std::string& path) { return holds(path, segments); });
    // One unknown mob and one free movie belong together unless the movie is too short. In that
    // case the answer is absent and no other evidence is tried.
    if (onlyNewMob && free.size() == 1)
        return theOne(fitting, Told::order);

    const std::optional<Paths> byLength = matchingLength(free, fitting, segments);
    const Paths byTimecode = matchingTimecode(fitting, segments);
    // Timecode decides as long as length doesn't contradict it, that is, when length can't be
    // judged, matches nothing or picks the same movie. If timecode says A and length says B, the
    // result is B, told by length.
    if (byTimecode.size() == 1 && (!byLength || byLength->empty() || *byLength == byTimecode))
        return theOne(byTimecode, Told::timecode);
    if (!byLength)
        return std::nullopt;
    // With no exact length match, a movie is still chosen if it is the only one long enough.
    return theOne(byLength->empty() ? fitting : *byLength, Told::length);
}

/// The movies exactly as long as an untrimmed segment; absent unless every duration and length is known.
std::optional<TracedMovies::Paths> TracedMovies::matchingLength(const Paths& free, const Paths& fitting,
                                                                const std::vector<Segment>& segments) const {
    // Asks for the lengths of all free movies: one of unknown length might be the true match, so
    // an exact match elsewhere would prove nothing.
    if (!std::ranges::all_of(segments, [](const Segment& segment) { return segment.duration.has_value(); }) ||
        !std::ranges::all_of(free, [&](const std::string& path) { return linkedLengths.contains(path); }))
        return std::nullopt;
    return filtered(fitting, [&](const std::string& path) {
        return std::ranges::any_of(segments, [length = linkedLengths.at(path)](const Segment& segment) {
            return segment.offset.value_or(0) == 0 && segment.duration == length;
        });
    });
}

/// The movies whose own timecode is where the segments put the first frame. Any movie can lie at 0.
TracedMovies::Paths TracedMovies::matchingTimecode(const Paths& fitting, const std::vector<Segment>& segments) const {
    // Segments that disagree are treated like an origin of 0: neither says anything about the
    // movie.
    const std::int64_t origin = commonOrigin(segments).value_or(0);
    if (origin == 0)
        return {};
    return filtered(fitting, [&](const std::string& path) { return lookUp(linkedStarts, path) == origin; });
}

std::optional<TracedMovies::Identified> TracedMovies::trackMovie(const std::vector<Segment>& segments) const {
    const std::vector<std::string> mobs = distinctMobs(segments);
    // learn() fills both maps together, so a mob with a path also has its evidence and at() finds
    // it.
    if (mobs.size() == 1 && mobPaths_.contains(mobs.front()))
        return Identified{mobPaths_.at(mobs.front()), mobTold.at(mobs.front())};
    // A playlist without any segments gets here too: there are no mobs, and holds() has nothing to
    // object to, so the only linked movie is taken.
    if (linked.size() == 1 && mobs.size() <= 1 && holds(linked.front(), segments))
        return Identified{linked.front(), Told::onlyLinked};
    return std::nullopt;
}

// Unknown values count in the movie's favour: no length means it fits, and a segment without a
// duration counts as 0. A movie of 500 takes a segment of 500 but not one of 501.
bool TracedMovies::holds(const std::string& path, const std::vector<Segment>& segments) const {
    const auto length = lookUp(linkedLengths, path);
    return !length || std::ranges::all_of(
                          segments, [&](const Segment& segment) { return *length >= segment.duration.value_or(0); });
}

VideoTrackPlacement::MovieFacts TracedMovies::facts(const std::string& path) const {
    return {
        .rate = lookUp(linkedRates, path), .start = lookUp(linkedStarts, path), .length = lookUp(linkedLengths, path)};
}

TracedMovies::Paths TracedMovies::unassigned() const {
    return filtered(linked, [&](const std::string& path) {
        // Compared with sameText(), as in link(), so both agree on when two paths are the same
        // movie.
        return std::ranges::none_of(mobPaths_, [&](const auto& paired) { return sameText(paired.second, path); });
    });
}

/// The unassigned movies, when there are several and nothing tells them apart.
TracedMovies::Paths TracedMovies::copies() const {
    const Paths paths = unassigned();
    if (paths.size() < 2)
        return {};
    const auto first = facts(paths.front());
    const bool alike = std::ranges::all_of(paths, [&](const std::string& path) { return facts(path) == first; });
    // Start and length must be known, since movies about which nothing is known would also look
    // alike. A rate may be missing, provided that it is missing for all.
    return first.start && first.length && alike ? paths : Paths();
}

} // namespace qm
