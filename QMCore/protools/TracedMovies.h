#pragma once

#include "QMCore/model/FrameRate.h"
#include "QMCore/session/VideoTrackPlacement.h"
#include "QMCore/support/Unicode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// The movies that Pro Tools' log has linked, and which of them each media object (mob) of the video track is.
/// The log never says so itself, so it is worked out from order, timecode and length.
class TracedMovies {
public:
    /// One segment of the video track's playlist, in the log's units.
    struct Segment {
        /// Empty for filler.
        std::string mob = {};
        std::optional<std::int64_t> start = std::nullopt;
        std::optional<std::int64_t> duration = std::nullopt;
        /// Of its first frame inside the movie.
        std::optional<std::int64_t> offset = std::nullopt;

        bool operator==(const Segment&) const = default;
    };

    void link(const std::string& path);
    /// The facts of the movie that was linked last.
    void describeLatest(const VideoTrackPlacement::MovieFacts& facts);
    /// At a session's opening or closing. What is known of mobs, starts and lengths stays.
    void forgetLinks();

    /// Identifies what it can of a finished playlist's new mobs, and tells what the track now holds.
    VideoTrackPlacement learnPlaylist(std::vector<VideoTrackPlacement::Region> regions, std::vector<Segment> segments);

    const std::map<std::string, std::string>& mobPaths() const { return mobPaths_; }

    bool operator==(const TracedMovies&) const = default;

private:
    using Paths = std::vector<std::string>;
    template <class T>
    using ByPath = std::map<std::string, T, TextLess>;

    struct Identified {
        std::string path;
        VideoTrackPlacement::Told told;
    };

    void learn(const std::vector<Segment>& segments);
    std::optional<Identified> identify(const std::vector<Segment>& segments, bool onlyNewMob) const;
    std::optional<Paths> matchingLength(const Paths& free, const Paths& fitting,
                                        const std::vector<Segment>& segments) const;
    Paths matchingTimecode(const Paths& fitting, const std::vector<Segment>& segments) const;
    std::optional<Identified> trackMovie(const std::vector<Segment>& segments) const;
    /// Whether the movie's length, if known, leaves room for every segment.
    bool holds(const std::string& path, const std::vector<Segment>& segments) const;
    VideoTrackPlacement::MovieFacts facts(const std::string& path) const;
    Paths unassigned() const;
    Paths copies() const;

    /// In the order of their first link lines.
    Paths linked;
    std::optional<std::string> latestLinked;
    ByPath<FrameRate> linkedRates;
    ByPath<std::int64_t> linkedStarts;
    ByPath<std::int64_t> linkedLengths;
    std::map<std::string, std::string> mobPaths_;
    std::map<std::string, VideoTrackPlacement::Told> mobTold;
};

} // namespace qm
