/*
 * Tests in the background whether macOS refuses the movie file, and keeps the refusal until a
 * recheck finds it lifted or the movie changes. Both entry points go through test and compare the
 * file with the movie in use when the answer arrives, since it may have changed meanwhile.
 */
#include "Quillmar/engine/movie/MovieAccessWatch.h"

#include "QMPlatform/proxies/MovieAccessCheck.h"

namespace qm {

void MovieAccessWatch::checkMovieAccess(const Path& file) {
    test(file, [this, file](std::optional<MovieAccess::Place> refused) {
        if (movie.file() != file) {
            // The answer is about a file no longer in use, so it must not touch movieRefused_.
            calls.outdated();
        } else if (refused && refused != movieRefused_) {
            movieRefused_ = refused;
            context.log(MovieAccess::logLine(*refused));
        }
        calls.checked();
    });
}

void MovieAccessWatch::recheckMovieAccess() {
    const std::optional<Path> file = movie.file();
    // A recheck needs an earlier refusal, no check under way and a movie.
    if (!movieRefused_ || accessCheck_ || !file)
        return;
    test(*file, [this, file](std::optional<MovieAccess::Place> refused) {
        if (movie.file() != file) {
            calls.outdated();
            return;
        }
        if (!refused) {
            context.log("MOVIE · macOS allows the read now · the proxy is made");
            movieRefused_.reset();
            calls.allowed();
        }
        calls.checked();
    });
}

void MovieAccessWatch::test(const Path& file, std::function<void(std::optional<MovieAccess::Place>)> done) {
    accessCheck_ = true;
    context.scheduler.askInBackground(
        host::Priority::utility,
        [check = MovieAccessCheck(context.files, context.places), file] { return check.refusedPlace(file); },
        lifetime.guard([this, done = std::move(done)](std::optional<MovieAccess::Place> refused) {
            // Cleared before done, so that the callbacks it leads to see no check under way.
            accessCheck_ = false;
            done(refused);
        }));
}

} // namespace qm
