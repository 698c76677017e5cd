#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace qm {

/// How a movie was guessed among several.
enum class MovieGuess { version, newestFile, first };

/// What the video track says about the movie in use.
enum class TrackClip {
    none,    ///< It has no clip.
    unnamed, ///< It has clips, but they aren't known to be of this movie.
    unknown, ///< Pro Tools' log hasn't told of it.
};

/// Why the movie in use is the one shown.
struct MovieSource {
    struct ClipUnderSelection {
        /// How many movies the video track holds clips of.
        std::int64_t movies = 0;
        bool operator==(const ClipUnderSelection&) const = default;
    };
    struct OnlyLinked {
        TrackClip track = TrackClip::unknown;
        bool operator==(const OnlyLinked&) const = default;
    };
    struct Picked {
        std::int64_t of = 0;
        TrackClip track = TrackClip::unknown;
        bool operator==(const Picked&) const = default;
    };
    struct Guessed {
        std::int64_t of = 0;
        MovieGuess by = MovieGuess::first;
        TrackClip track = TrackClip::unknown;
        bool operator==(const Guessed&) const = default;
    };
    struct VideoTrack {
        bool operator==(const VideoTrack&) const = default;
    };
    struct ChosenFile {
        bool operator==(const ChosenFile&) const = default;
    };

    std::variant<ClipUnderSelection, OnlyLinked, Picked, Guessed, VideoTrack, ChosenFile> reason;

    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(reason);
    }
    bool isGuess() const { return is<Guessed>(); }

    std::string menuLine() const;
    std::string settingsLine() const;
    std::string logWords() const;
    static std::string guessWords(MovieGuess by, std::int64_t linked);

    bool operator==(const MovieSource&) const = default;
};

} // namespace qm
