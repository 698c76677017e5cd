#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Positions are samples on Pro Tools' timeline, counted from the session start.
namespace qm {

/// Covers `start` up to, not including, `end`.
struct PTClip {
    std::string name;
    std::int64_t start = 0;
    std::int64_t end = 0;

    bool operator==(const PTClip&) const = default;
};

struct PTTrack {
    std::string name;
    std::vector<PTClip> clips = {};

    bool operator==(const PTTrack&) const = default;
};

/// Pro Tools' timeline selection with the selected tracks.
struct PTSelection {
    /// A track's index and those of its clips that overlap the selection: at least one.
    struct TrackEntry {
        std::size_t track = 0;
        std::vector<PTClip> clips;
    };

    std::optional<std::string> session = std::nullopt;
    std::optional<std::string> tcRate = std::nullopt;
    std::int64_t inSample = 0;
    std::int64_t outSample = 0;
    std::vector<PTTrack> tracks = {};

    /// A clip that only touches the in or the out point doesn't.
    bool overlaps(const PTClip& clip) const { return clip.start < outSample && clip.end > inSample; }
    /// The tracks that have clips in the selection, in order.
    std::vector<TrackEntry> trackEntries() const;

    bool operator==(const PTSelection&) const = default;
};

} // namespace qm
