#pragma once

#include "QMCore/support/Geometry.h"
#include "QMCore/support/Path.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm::host {

struct PictureTrack {
    /// The codec's four characters, the first in the top byte.
    std::optional<std::uint32_t> codec = std::nullopt;
    /// With square pixels, before the track's transform.
    Size naturalSize;
    /// After it: a quarter turn swaps the two.
    Size shownSize;
    /// 0 when the movie doesn't say.
    double nominalFrameRate = 0;
    /// Ticks per second; 0 when the movie doesn't say.
    int naturalTimeScale = 0;
};

/// The start of a QuickTime timecode track.
struct TimecodeTrack {
    /// The first sample: a big-endian frame number, unless the file is damaged.
    std::string sample;
    /// A 'tc64' track, whose frame numbers take 8 bytes; those of a 'tmcd' track take 4.
    bool wide = false;
    /// Frames per timecode second.
    int frameQuanta = 0;
    bool dropFrame = false;
};

struct MovieFacts {
    std::optional<double> seconds = std::nullopt;
    std::optional<PictureTrack> picture = std::nullopt;
    std::optional<TimecodeTrack> timecode = std::nullopt;
    /// A QuickTime or MPEG-4 file has a timeline of its own, which starts at 0 wherever its streams begin. The clock
    /// of other containers' streams starts anywhere, so there time 0 is the picture's first frame.
    bool timelineStartsAtZero = false;
};

/// The frames that a movie shows, and when, in seconds from its time 0.
struct PictureFrames {
    std::int64_t count = 0;
    double start = 0;
    double end = 0;

    bool operator==(const PictureFrames&) const = default;
};

/// Looks into movie files, as far as macOS can. Any thread but the main one may use it: calls block, though never for
/// more than 20 s, after which the movie counts as unreadable.
class MovieProbe {
public:
    virtual ~MovieProbe() = default;

    /// Absent for a file that can't be opened as a movie.
    virtual std::optional<MovieFacts> facts(const Path& movie) = 0;
    virtual bool decodesFirstFrame(const Path& movie) = 0;
    /// The frames that a decoder shows. Absent for a file without a picture that can be read. May read the whole file
    /// where its container keeps no index.
    virtual std::optional<PictureFrames> pictureFrames(const Path& movie) = 0;
};

} // namespace qm::host
