#pragma once

#include "QMCore/support/Json.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::standin {

/// What the stand-in Pro Tools' session file holds; see docs/standins/pro-tools.md. Audio positions are samples and
/// video positions are frames, both counted from the session start.
struct ProToolsSession {
    /// A clip, or a fade with a name such as "(fade in)", "(fade out)" or "(cross fade)".
    struct Clip {
        std::string name;
        std::int64_t start = 0;
        std::int64_t end = 0;

        bool operator==(const Clip&) const = default;
    };

    struct Track {
        std::string name;
        std::vector<Clip> clips = {};
        std::vector<Clip> fades = {};
        std::int64_t channels = 1;
        bool selected = true;

        bool operator==(const Track&) const = default;
    };

    struct Movie {
        std::string path;
        std::int64_t length = 0;
        /// Its own timecode, in frames since 00:00:00:00.
        std::int64_t start = 0;
        /// The session's, unless given.
        std::optional<std::string> rate = std::nullopt;
        bool online = true;

        bool operator==(const Movie&) const = default;
    };

    struct VideoClip {
        /// An index into `movies`.
        std::int64_t movie = 0;
        std::int64_t start = 0;
        std::int64_t duration = 0;
        /// The frame of the movie that it begins with.
        std::int64_t offset = 0;

        bool operator==(const VideoClip&) const = default;
    };

    std::string name = "Reel 1";
    /// Of the .ptx file; empty when Pro Tools tells none.
    std::string path = {};
    /// Such as "23.976", "25" or "29.97 Drop".
    std::string rate = "24";
    std::int64_t sampleRate = 48000;
    std::string start = "01:00:00:00";
    std::vector<Track> tracks = {};
    std::int64_t in = 0;
    std::int64_t out = 0;
    bool linkTrackAndEditSelection = true;
    std::vector<Movie> movies = {};
    std::vector<VideoClip> videoTrack = {};
    /// Of the scripting service. Before 2025.6.0 it takes only the older wording, from then on only the newer.
    std::string ptslVersion = "2025.10.0";
    /// Whether the movie list must be asked for in pages.
    bool paged = false;

    static Result<ProToolsSession> fromJson(const Json& json);
    Json toJson() const;

    // These return the session itself, so that they chain.
    ProToolsSession& addTrack(Track track);
    /// Links a movie without putting it on the video track.
    ProToolsSession& link(Movie movie);
    /// Links a movie and puts all of it on the video track at that frame.
    ProToolsSession& place(Movie movie, std::int64_t frame = 0);
    ProToolsSession& select(std::int64_t from, std::int64_t to);

    bool operator==(const ProToolsSession&) const = default;
};

} // namespace qm::standin
