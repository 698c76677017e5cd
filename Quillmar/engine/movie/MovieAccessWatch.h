#pragma once

#include "QMCore/session/MovieAccess.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/movie/MovieInUse.h"

namespace qm {

/// Finds out whether a proxy failed because the system refuses us the movie, and when it no longer does.
class MovieAccessWatch {
public:
    struct Calls {
        /// Another movie came into use during a check.
        std::function<void()> outdated;
        std::function<void()> allowed;
        /// Last after a check.
        std::function<void()> checked;
    };

    MovieAccessWatch(const EngineContext& context, const MovieInUse& movie, Calls calls)
        : context(context), movie(movie), calls(std::move(calls)) {}

    std::optional<MovieAccess::Place> movieRefused() const { return movieRefused_; }
    /// A check is under way.
    bool accessCheck() const { return accessCheck_; }

    void checkMovieAccess(const Path& file);
    /// Does nothing unless the movie was refused.
    void recheckMovieAccess();
    void movieChanged() { movieRefused_.reset(); }

private:
    void test(const Path& file, std::function<void(std::optional<MovieAccess::Place>)> done);

    const EngineContext& context;
    const MovieInUse& movie;
    Calls calls;

    std::optional<MovieAccess::Place> movieRefused_;
    bool accessCheck_ = false;
    Lifetime lifetime;
};

} // namespace qm
