#pragma once

#include "QMCore/model/FrameRate.h"
#include "QMCore/protools/MarkerSearch.h"
#include "QMCore/protools/TracedMovies.h"
#include "QMCore/session/VideoTrackPlacement.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// Reads Pro Tools' own log piece by piece and keeps what it tells. A plain value; it skips what it can't use.
class ProToolsTraceReader {
public:
    /// A line is looked at only when it holds one of these. They end with the transfer markers.
    static const std::vector<std::string>& markers();
    static const std::vector<std::string>& transferMarkers();
    /// The search for all of the markers.
    static const MarkerSearch& wanted();

    /// The next bytes of the log. They may end anywhere.
    void feed(std::string_view chunk);

    /// The open session's name; absent after a close.
    const std::optional<std::string>& session() const { return session_; }
    /// From the video track's last playlist; without regions once the track was deleted.
    const std::optional<VideoTrackPlacement>& placement() const { return placement_; }
    const std::optional<FrameRate>& timecodeRate() const { return timecodeRate_; }
    /// Complete lines fed, with a marker or without.
    std::int64_t lines() const { return lines_; }
    /// Playlists of loop playback, which aren't the video track.
    std::int64_t loopLists() const { return loopLists_; }
    /// Session openings, also those that the log doesn't name.
    std::int64_t opens() const { return opens_; }
    std::int64_t trackDeletions() const { return trackDeletions_; }
    /// How often each editor transfer was performed.
    const std::map<std::string, std::int64_t>& transfers() const { return transfers_; }
    std::int64_t transferCount() const { return transferCount_; }
    /// The RX Connect plug-ins loaded, in the order first seen.
    const std::vector<std::string>& connectPlugIns() const { return connectPlugIns_; }
    /// The movie of each media object identified so far.
    const std::map<std::string, std::string>& mobPaths() const { return movies.mobPaths(); }

    bool operator==(const ProToolsTraceReader&) const = default;

private:
    /// A playlist that is being received.
    struct Playlist {
        std::vector<VideoTrackPlacement::Region> pendingRegions = {};
        std::vector<TracedMovies::Segment> pendingSegments = {};
        bool pendingIsLoop = false;

        bool operator==(const Playlist&) const = default;
    };

    void feedLines(std::string_view wholeLines);
    void line(std::string_view text);
    // Tried in this order; the first three tell whether the line was of their kind.
    bool transferLine(std::string_view text);
    bool videoTrackLine(std::string_view text);
    bool movieLine(std::string_view text);
    void sessionLine(std::string_view text);

    void playlistLoaded(std::optional<double> time);
    void playlistStarted(std::optional<double> time);
    void segment(std::string_view rest);
    void region(std::string_view rest);
    void playlistEnded();
    void sessionOpened(std::string_view rest);
    void forgetVideoTrack();

    std::optional<std::string> session_;
    std::optional<VideoTrackPlacement> placement_;
    std::optional<FrameRate> timecodeRate_;
    /// Pro Tools logs a session's rate before its name, so such a rate belongs to the session that opens next.
    bool rateSinceOpen = false;
    std::int64_t lines_ = 0;
    std::int64_t loopLists_ = 0;
    std::int64_t opens_ = 0;
    std::optional<Playlist> pending;
    TracedMovies movies;
    /// What came after the last line feed.
    std::string partial;
    /// One-shot marks, each consumed by the next playlist line of its kind.
    std::optional<double> deletingAt;
    std::optional<double> loopPlayAt;
    std::int64_t trackDeletions_ = 0;
    std::map<std::string, std::int64_t> transfers_;
    std::int64_t transferCount_ = 0;
    std::vector<std::string> connectPlugIns_;
};

} // namespace qm
