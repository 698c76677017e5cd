#pragma once

#include "QMCore/session/MovieFile.h"
#include "QMCore/session/MovieSource.h"
#include "QMCore/session/VideoTrackPlacement.h"
#include "QMCore/support/Date.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Which of the linked movies stands for the session, and why.
namespace qm::MovieChoice {

struct Newest {
    std::optional<MovieFile> movie;
    MovieGuess by = MovieGuess::first;

    bool operator==(const Newest&) const = default;
};

/// What is known of the movie in use.
struct InUse {
    /// Its POSIX path.
    std::string movie;
    bool chosenFile = false;
    std::optional<VideoTrackPlacement> placement = std::nullopt;
    /// How many movies the video track holds clips of.
    std::int64_t trackMovies = 0;
    std::int64_t linked = 0;
    bool picked = false;
    MovieGuess guess = MovieGuess::first;
};

/// By its extension.
bool isMovie(std::string_view path);
/// The last "v3", "Ver-7" or "version 12" in the name.
std::optional<std::int64_t> version(std::string_view name);
/// The file names, with the folder where two are alike.
std::vector<std::string> names(const std::vector<std::string>& paths);
/// The highest version, else the newest file, else the first; of those online, when any is.
Newest newest(const std::vector<MovieFile>& movies,
              const std::function<std::optional<Date>(const std::string& posixPath)>& modified);
/// `user` is the login name.
MovieSource source(const InUse& inUse, std::string_view user);

} // namespace qm::MovieChoice
