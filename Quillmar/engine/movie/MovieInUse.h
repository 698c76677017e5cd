#pragma once

#include "QMCore/session/MovieMenu.h"
#include "QMCore/session/MovieSource.h"
#include "QMPlatform/proxies/ProxyManager.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/session/SessionFacts.h"

namespace qm {

/// The movie that stands for the session: which it is, why, and what its file says.
class MovieInUse {
public:
    struct Calls {
        /// The same movie was picked again.
        std::function<void()> kept;
        /// Another is in use now. The first comes before its log line and the second after.
        std::function<void()> changing;
        std::function<void()> changed;
        /// Its file has been read, with or without facts.
        std::function<void()> factsRead;
    };
    /// One version of the movie's file.
    struct Stamp {
        std::int64_t size = 0;
        Date modified;

        bool operator==(const Stamp&) const = default;
    };
    /// A linked movie as Settings lists it.
    struct MovieItem {
        std::string path;
        std::string name;
        bool online = false;
        bool inUse = false;

        bool operator==(const MovieItem&) const = default;
    };

    MovieInUse(const EngineContext& context, const SessionFacts& session, ProxyManager& proxies, Calls calls)
        : context(context), session(session), proxies(proxies), calls(std::move(calls)) {}

    /// As Pro Tools and the settings name it, and where its file is on this host.
    const std::optional<Path>& movie() const { return movie_; }
    std::optional<Path> file() const;
    const std::optional<MovieInfo>& movieInfo() const { return movieInfo_; }
    std::optional<double> seconds() const;
    bool movieInfoRead() const { return movieInfoRead_; }
    const std::optional<Stamp>& movieStamp() const { return movieStamp_; }
    /// The uptime of the last change of movie.
    double movieSetAt() const { return movieSetAt_; }

    /// What the user's choices for this session are filed under; empty when no session is known.
    std::string choiceKey() const { return session.sessionKey().value_or(""); }
    std::optional<std::string> chosenFile() const;
    bool canChooseMovieFile() const { return !context.status.isOff() && session.sessionKey(); }
    std::optional<MovieSource> movieSource() const;
    std::vector<MovieMenuRow> movieMenuRows() const;
    std::vector<MovieItem> movieItems() const;

    /// Picks among the linked movies and the user's choices, and uses the result.
    void settle() { setMovie(pickMovie(session.linkedMovies())); }
    /// Forgets the file's facts and reads them anew.
    void readAgain();

private:
    std::optional<MovieFile> pickMovie(const std::vector<MovieFile>& movies);
    void setMovie(const std::optional<MovieFile>& picked);
    std::string movieLine(bool online) const;
    bool fileHasChanged() const;
    void readMovieFile();
    std::optional<Date> fileDate(const std::string& path);

    const EngineContext& context;
    const SessionFacts& session;
    ProxyManager& proxies;
    Calls calls;

    std::optional<Path> movie_;
    std::optional<MovieInfo> movieInfo_;
    bool movieInfoRead_ = false;
    std::optional<Stamp> movieStamp_;
    double movieSetAt_ = 0;
    MovieGuess lastGuess = MovieGuess::first;
    std::map<std::string, Date, TextLess> fileDates;
    Lifetime lifetime;
};

} // namespace qm
