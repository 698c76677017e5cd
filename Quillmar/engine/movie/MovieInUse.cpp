/*
 * Chooses the movie that stands for the session and keeps the facts read from its file. settle
 * picks a movie and hands it to setMovie, which either keeps the current one or swaps it and tells
 * the listeners. The file is then stamped and probed in the background, and the answer is stored
 * only if the same movie is still in use. The stamp of size and date later tells whether the file
 * has to be read again.
 */
#include "Quillmar/engine/movie/MovieInUse.h"

#include "QMCore/session/MovieChoice.h"
#include "QMCore/support/Collections.h"

#include <fmt/core.h>

namespace qm {
namespace {

// Empty when the file's attributes can't be had, as for a file that isn't there.
std::optional<MovieInUse::Stamp> stampOf(const Path& file, const host::FileSystem& files) {
    const auto attributes = files.attributes(file);
    return attributes ? std::optional(MovieInUse::Stamp{attributes->size, attributes->modified}) : std::nullopt;
}

bool names(const std::optional<std::string>& text, const Path& path) {
    return text && Path(*text) == path;
}

} // namespace

std::optional<Path> MovieInUse::file() const {
    return movie_ ? std::optional(context.places.onHost(*movie_)) : std::nullopt;
}

std::optional<double> MovieInUse::seconds() const {
    return movieInfo_ ? std::optional(movieInfo_->seconds) : std::nullopt;
}

std::optional<std::string> MovieInUse::chosenFile() const {
    return lookUp(context.settings.movieFiles, choiceKey());
}

std::optional<MovieSource> MovieInUse::movieSource() const {
    if (!movie_)
        return std::nullopt;
    const auto& track = session.tracePlacement();
    return MovieChoice::source({.movie = movie_->string(),
                                .chosenFile = names(chosenFile(), *movie_),
                                .placement = session.placement(),
                                .trackMovies = track ? track->distinctMobs() : 0,
                                .linked = std::ssize(session.linkedMovies()),
                                .picked = names(lookUp(context.settings.moviePicks, choiceKey()), *movie_),
                                .guess = lastGuess},
                               context.places.loginName);
}

std::vector<MovieMenuRow> MovieInUse::movieMenuRows() const {
    return MovieMenu::rows({.movies = session.linkedMovies(),
                            .inUse = movie_ ? std::optional(movie_->string()) : std::nullopt,
                            .chosen = chosenFile(),
                            .trackDecides = session.trackPick().byTrack,
                            .canChoose = canChooseMovieFile()});
}

std::vector<MovieInUse::MovieItem> MovieInUse::movieItems() const {
    const std::vector<MovieFile>& linked = session.linkedMovies();
    const auto paths = mapped(linked, [](const MovieFile& each) { return each.posixPath(); });
    // The names are made from all the paths together and run parallel to them, so one index serves
    // the three lists below.
    const auto shown = MovieChoice::names(paths);
    std::vector<MovieItem> items;
    for (std::size_t index = 0; index < linked.size(); ++index)
        items.push_back({.path = paths[index],
                         .name = shown[index],
                         .online = linked[index].online,
                         .inUse = movie_ == Path(paths[index])});
    return items;
}

// The order is the precedence: a file chosen for this session, then the video track, then the
// user's pick among the linked movies, then the newest as a guess.
std::optional<MovieFile> MovieInUse::pickMovie(const std::vector<MovieFile>& movies) {
    if (const auto chosen = chosenFile())
        return MovieFile{.path = *chosen, .online = context.files.exists(context.places.onHost(*chosen))};
    if (const MovieFile::Pick pick = session.trackPick(); pick.byTrack)
        return pick.movie;
    const auto usersPick = lookUp(context.settings.moviePicks, choiceKey());
    const auto isPicked = [&](const MovieFile& each) {
        // A pick that is offline is passed over but stays in the settings, so it counts again once
        // it is back.
        return each.online && names(usersPick, Path(each.posixPath()));
    };
    if (const MovieFile* picked = firstWhere(movies, isPicked))
        return *picked;
    const auto newest = MovieChoice::newest(movies, [this](const std::string& path) { return fileDate(path); });
    // Kept for movieSource, which has to say later what the guess was based on.
    lastGuess = newest.by;
    return newest.movie;
}

void MovieInUse::setMovie(const std::optional<MovieFile>& picked) {
    const auto path = picked ? std::optional(Path(picked->posixPath())) : std::nullopt;
    // The same path doesn't mean the same contents, so the file is checked for a change before the
    // movie is kept.
    if (path == movie_) {
        if (fileHasChanged())
            readMovieFile();
        calls.kept();
        return;
    }
    // The old facts go together with the old movie, before any listener is called; otherwise a
    // listener could pair the new path with the length or timecode of the last file.
    movie_ = path;
    movieInfo_.reset();
    movieStamp_.reset();
    movieInfoRead_ = false;
    movieSetAt_ = context.clock.uptime();
    calls.changing();
    context.log(movieLine(picked && picked->online));
    calls.changed();
    // Without a movie no read starts and no factsRead will follow, so the status is told here.
    if (movie_)
        readMovieFile();
    else
        context.status.changed();
}

std::string MovieInUse::movieLine(bool online) const {
    std::string line =
        fmt::format("MOVIE · {} · online {}", movie_ ? movie_->string() : "none in this session", online);
    const auto source = movieSource();
    if (!source)
        return line;
    line += " · " + source->logWords();
    if (source->is<MovieSource::VideoTrack>() || source->is<MovieSource::ClipUnderSelection>()) {
        const auto placement = session.placement();
        line += fmt::format(" ({} linked{})", session.linkedMovies().size(),
                            placement && placement->told ? fmt::format("; {}", rawValue(*placement->told)) : "");
    }
    return line;
}

/// It has come online, or a new cut has been written over it.
bool MovieInUse::fileHasChanged() const {
    // False while a read is still out, which keeps a repeated settle from starting a second one.
    if (!movie_ || !movieInfoRead_)
        return false;
    const auto stamp = stampOf(*file(), context.files);
    // A missing file counts as unchanged, so its facts stay. A file that was missing at the last
    // read has an empty stamp, and any stamp now differs from that.
    return stamp && stamp != movieStamp_;
}

// Needs a movie in use, since readMovieFile dereferences it.
void MovieInUse::readAgain() {
    movieInfo_.reset();
    readMovieFile();
}

void MovieInUse::readMovieFile() {
    movieStamp_.reset();
    movieInfoRead_ = false;
    // The stamp is taken first, so that a file that changes under the probe is read once more.
    const auto probe = [this, movie = *movie_, file = *file()](std::optional<Stamp> stamp) {
        proxies.movieInfo(file, lifetime.guard([this, movie, stamp](std::optional<MovieInfo> info) {
            // The movie changed during the probe; its own read brings its own facts.
            if (movie_ != movie)
                return;
            movieInfo_ = std::move(info);
            // Set even when no facts came, so a file that can't be read is tried again by setMovie
            // only once its stamp differs.
            movieInfoRead_ = true;
            movieStamp_ = stamp;
            calls.factsRead();
        }));
    };
    context.scheduler.askInBackground(
        host::Priority::utility, [file = *file(), &files = context.files] { return stampOf(file, files); },
        lifetime.guard(probe));
}

std::optional<Date> MovieInUse::fileDate(const std::string& path) {
    // Only a date that was found is kept. A file without one is looked up again at the next call,
    // so it gets its date once it comes online.
    if (!fileDates.contains(path))
        if (const auto stamp = stampOf(context.places.onHost(path), context.files))
            fileDates[path] = stamp->modified;
    return lookUp(fileDates, path);
}

} // namespace qm
