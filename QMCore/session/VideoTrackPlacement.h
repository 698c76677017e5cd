#pragma once

#include "QMCore/model/FrameRate.h"
#include "QMCore/session/MovieFile.h"
#include "QMCore/support/Unicode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// What the session's video track holds, as Pro Tools' log tells it. Positions and lengths are whole frames at the
/// movie's rate, positions counting from the session start. `user` is always the login name, for samePath().
struct VideoTrackPlacement {
    /// A clip on the track.
    struct Region {
        std::int64_t start = 0;
        std::int64_t duration = 0;
        /// The frame of the movie that the clip begins with.
        std::int64_t startFrame = 0;

        /// Where the movie's first frame would stand.
        std::int64_t origin() const;

        bool operator==(const Region&) const = default;
    };

    struct MovieFacts {
        std::optional<FrameRate> rate = std::nullopt;
        /// The movie's own timecode start, in frames since 00:00:00:00.
        std::optional<std::int64_t> start = std::nullopt;
        std::optional<std::int64_t> length = std::nullopt;

        bool operator==(const MovieFacts&) const = default;
    };

    /// The rule by which the track's movie was identified.
    enum class Told { onlyLinked, order, timecode, length, online, copies, clip, clipLength };

    /// In seconds.
    struct Span {
        double start = 0;
        double end = 0;

        bool operator==(const Span&) const = default;
    };

    std::vector<Region> regions = {};
    /// The POSIX paths of the linked movies, in the order they were linked.
    std::vector<std::string> movies = {};
    std::optional<FrameRate> movieRate = std::nullopt;
    /// Each clip's media-object identifier; paired with `regions` only when the counts agree.
    std::vector<std::string> mobs = {};
    std::optional<std::string> trackMovie = std::nullopt;
    /// By path.
    std::map<std::string, MovieFacts, TextLess> facts = {};
    /// Absent whenever `trackMovie` is.
    std::optional<Told> told = std::nullopt;
    /// Two or more linked movies that are copies of one, or none.
    std::vector<std::string> copies = {};
    /// The path paired with each mob.
    std::map<std::string, std::string> paths = {};

    /// The way to make one from the log's facts: without a `trackMovie` it names the only linked movie, if that can
    /// be the one on the track.
    static VideoTrackPlacement make(VideoTrackPlacement fields);
    static std::optional<Told> toldFrom(std::string_view text);

    /// The path with its home folder as "/Users/~/" and the user's name as "username".
    static std::string anonymous(std::string_view path, std::string_view user);
    static bool samePath(std::string_view a, std::string_view b, std::string_view user);

    /// With the track's movie identified from Pro Tools' own list of video files, where the log left it open.
    VideoTrackPlacement telling(const std::vector<MovieFile>& online, std::string_view user) const;
    /// Narrowed to the clip under a selection that counts from the session start.
    VideoTrackPlacement at(const std::optional<Span>& selection) const;
    /// The same for a selection in session timecode.
    VideoTrackPlacement at(const std::optional<Span>& selection, double sessionStart) const;

    /// The rate shared by all linked movies whose rate is known.
    std::optional<FrameRate> commonRate() const;
    std::optional<FrameRate> rate(std::string_view movie, std::string_view user) const;

    /// Where the movie's first frame lies, when all clips agree on it. May be negative.
    std::optional<std::int64_t> origin() const;
    std::optional<double> originSeconds() const;
    /// In session timecode; absent when it would lie before the session start.
    std::optional<double> firstFrameSeconds(FrameRate rate, double sessionStart) const;
    /// Whether a clip begins after its movie's first frame.
    bool trimmed() const;
    /// How many different movies the track holds clips of.
    std::int64_t distinctMobs() const;

    /// The linked movies, the track and its movie, for the log.
    std::string factsLine(const std::vector<MovieFile>& files, std::string_view user) const;

    bool operator==(const VideoTrackPlacement&) const = default;
};

/// The rule as the log words it.
std::string_view rawValue(VideoTrackPlacement::Told told);

} // namespace qm
