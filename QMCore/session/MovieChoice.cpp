/*
 * Decides which linked movie to use and explains the choice. `newest` narrows the list in stages,
 * by online state, then version in the file name, then modification date, and stops as soon as one
 * movie is left. `source` works separately, from facts already gathered in `InUse`, and its tests
 * run from the strongest reason to the weakest.
 */
#include "QMCore/session/MovieChoice.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <algorithm>
#include <array>
#include <map>

namespace qm::MovieChoice {

namespace {

// The lookbehind rejects a "v" inside a word, such as "mov3", but accepts "_v3". The lookahead
// refuses a fourth digit, so "v2024" gives no match rather than 202.
const Regex& versionPattern() {
    static const Regex pattern(R"((?<![A-Za-z0-9])v(?:er(?:sion)?)?[ ._-]?(\d{1,3})(?![0-9]))", {.ignoreCase = true});
    return pattern;
}

/// Keeps the movies with the highest version, and tells whether any has one.
bool keepHighestVersion(std::vector<MovieFile>& movies) {
    // Needs at least one movie, because the maximum of an empty range is undefined. An absent
    // version orders below every number: of v2, v3 and an unversioned name only v3 stays, and when
    // none has a version all of them stay.
    const auto versionOf = [](const MovieFile& movie) { return version(Path(movie.posixPath()).name()); };
    const std::optional<std::int64_t> highest = std::ranges::max(mapped(movies, versionOf));
    std::erase_if(movies, [&](const MovieFile& movie) { return versionOf(movie) != highest; });
    return highest.has_value();
}

/// The index of the latest date, when all are known and no other is as late.
std::optional<std::size_t> soleLatest(const std::vector<std::optional<Date>>& dates) {
    // Needs at least one entry, as the iterator is dereferenced below. One unknown date is enough
    // to give up, since that file could be the latest.
    const auto latest = std::max_element(dates.begin(), dates.end());
    if (holds(dates, std::nullopt) || std::ranges::count(dates, *latest) > 1)
        return std::nullopt;
    return static_cast<std::size_t>(latest - dates.begin());
}

} // namespace

bool isMovie(std::string_view path) {
    static constexpr std::array<std::string_view, 4> extensions = {"mov", "mp4", "m4v", "mxf"};
    return holds(extensions, lowercased(Path(path).extension()));
}

std::optional<std::int64_t> version(std::string_view name) {
    // The extension is cut off first so that it can't supply a match. "Reel v2_v11.mov" has two
    // matches, and the last gives 11.
    const auto matches = versionPattern().allMatches(withoutSuffix(name, "." + Path(name).extension()));
    return matches.empty() ? std::nullopt : parseInt(matches.back()[1]);
}

std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::map<std::string, int, TextLess> uses;
    for (const std::string& path : paths)
        ++uses[Path(path).name()];
    // The result keeps the order and length of `paths`, which lets a caller pair names with movies
    // by index.
    return mapped(paths, [&](const std::string& path) {
        const std::string name = Path(path).name();
        const std::string folder = Path(path).parent().name();
        return uses[name] > 1 && !folder.empty() ? name + " · in " + folder : name;
    });
}

Newest newest(const std::vector<MovieFile>& movies,
              const std::function<std::optional<Date>(const std::string& posixPath)>& modified) {
    // Offline movies compete only when none is online, so an online v2 beats an offline v3.
    auto candidates = filtered(movies, [](const MovieFile& movie) { return movie.online; });
    if (candidates.empty())
        candidates = movies;
    if (candidates.empty())
        return {};
    if (candidates.size() == 1)
        return {candidates.front(), MovieGuess::first};

    // Dates are asked for only when several movies share the highest version, or none has one. A
    // date that settles such a tie is still reported as `version` if the names carried one.
    const bool versioned = keepHighestVersion(candidates);
    if (candidates.size() == 1)
        return {candidates.front(), MovieGuess::version};

    const auto dateOf = [&](const MovieFile& movie) { return modified(movie.posixPath()); };
    if (const auto latest = soleLatest(mapped(candidates, dateOf)))
        return {candidates[*latest], versioned ? MovieGuess::version : MovieGuess::newestFile};
    return {candidates.front(), versioned ? MovieGuess::version : MovieGuess::first};
}

MovieSource source(const InUse& inUse, std::string_view user) {
    if (inUse.chosenFile)
        return {MovieSource::ChosenFile{}};

    TrackClip track = TrackClip::unknown;
    // Without a placement the track stays `unknown`. Regions whose `trackMovie` is absent or
    // differs from the movie in use leave it `unnamed`, and the linked count then decides.
    if (const auto& placement = inUse.placement) {
        track = placement->regions.empty() ? TrackClip::none : TrackClip::unnamed;
        if (track != TrackClip::none && placement->trackMovie &&
            VideoTrackPlacement::samePath(*placement->trackMovie, inUse.movie, user))
            return inUse.trackMovies < 2 ? MovieSource{MovieSource::VideoTrack{}}
                                         : MovieSource{MovieSource::ClipUnderSelection{inUse.trackMovies}};
    }
    if (inUse.linked < 2)
        return {MovieSource::OnlyLinked{track}};
    if (inUse.picked)
        return {MovieSource::Picked{inUse.linked, track}};
    return {MovieSource::Guessed{inUse.linked, inUse.guess, track}};
}

} // namespace qm::MovieChoice
