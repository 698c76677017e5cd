/*
 * Reads the session's linked movies, falls back on those in Pro Tools' log, and picks one of them.
 * `fromTrace` fills an empty list by restoring the user's name in each logged path and probing the
 * disk through `exists`. `pick` then compares paths in the POSIX form that `posixPath` builds.
 */
#include "QMCore/session/MovieFile.h"

#include "QMCore/session/MovieChoice.h"
#include "QMCore/session/VideoTrackPlacement.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <set>

namespace qm {

namespace {

/// Pro Tools' log also links audio files, which are told apart only when there is more than one link.
std::vector<std::string> tracedMovies(const VideoTrackPlacement& placement) {
    // A movie named for the track settles the matter alone. Otherwise repeats are dropped in order
    // of first appearance, and a single remaining link is kept whatever its extension; with
    // several, the filter may leave none.
    if (placement.trackMovie)
        return {*placement.trackMovie};
    std::set<std::string, TextLess> seen;
    const auto distinct = filtered(placement.movies, [&](const std::string& path) { return seen.insert(path).second; });
    return distinct.size() == 1 ? distinct : filtered(distinct, MovieChoice::isMovie);
}

std::string withHome(const std::string& path, std::string_view home) {
    constexpr std::string_view hiddenHome = "/Users/username/";
    if (home.empty() || !path.starts_with(hiddenHome))
        return path;
    // With home "/Users/ana/", "/Users/username/Cuts/a.mov" becomes "/Users/ana/Cuts/a.mov".
    return withoutSuffix(home, "/") + "/" + withoutPrefix(path, hiddenHome);
}

} // namespace

Result<std::vector<MovieFile>> MovieFile::listFromJson(const Json& list) {
    if (!list.isArray())
        return fail("the list of movies is missing");
    std::vector<MovieFile> movies;
    for (const Json& entry : list.elements()) {
        JsonFields fields(entry);
        auto movie = fields.finish(
            MovieFile{.path = fields.required<std::string>("path"), .online = fields.required<bool>("online")});
        // The first bad entry fails the whole list, so a caller never gets part of it. An empty
        // array is valid and gives an empty list.
        if (!movie)
            return failWith(movie.error());
        movies.push_back(std::move(*movie));
    }
    return movies;
}

std::string MovieFile::posixPath() const {
    // A leading slash wins over any colon later in the path. "Media:Cuts:a.mov" becomes
    // "/Volumes/Media/Cuts/a.mov".
    if (path.starts_with('/') || !contains(path, ":"))
        return path;
    return "/Volumes/" + replaceAll(path, ":", "/");
}

MovieFile::Pick MovieFile::pick(const std::vector<MovieFile>& movies, const std::optional<std::string>& videoTrack,
                                std::string_view user) {
    const auto isOnTrack = [&](const MovieFile& movie) {
        return videoTrack && VideoTrackPlacement::samePath(movie.posixPath(), *videoTrack, user);
    };
    // The track's movie is taken even when it is offline; online state counts only for the
    // fallback.
    if (const MovieFile* onTrack = firstWhere(movies, isOnTrack))
        return {.movie = *onTrack, .byTrack = true};
    if (const MovieFile* online = firstWhere(movies, [](const MovieFile& movie) { return movie.online; }))
        return {.movie = *online};
    return movies.empty() ? Pick{} : Pick{.movie = movies.front()};
}

std::vector<MovieFile> MovieFile::fromTrace(std::vector<MovieFile> listed,
                                            const std::optional<VideoTrackPlacement>& placement, std::string_view home,
                                            std::string_view user,
                                            const std::function<bool(const std::string& path)>& exists) {
    if (!listed.empty() || !placement)
        return listed;
    return mapped(tracedMovies(*placement), [&](const std::string& traced) -> MovieFile {
        const std::string atHome = withHome(traced, home);
        if (exists(atHome))
            return {.path = atHome, .online = true};
        // The second try also reaches names outside the home folder: for user "ana",
        // "/Volumes/Work/username/a.mov" becomes "/Volumes/Work/ana/a.mov". If nothing was
        // replaced, the path was already probed and isn't tried again. When both fail, the movie
        // stays listed as offline under the first form.
        const std::string named = user.empty() ? atHome : replaceAll(atHome, "username", user);
        if (named != atHome && exists(named))
            return {.path = named, .online = true};
        return {.path = atHome, .online = false};
    });
}

} // namespace qm
