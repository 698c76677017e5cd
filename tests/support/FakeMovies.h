#pragma once

#include "QMHost/FileSystem.h"
#include "QMHost/MovieProbe.h"
#include "QMHost/MovieTranscoder.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qm::testing {

/// Movies that are only their facts, for tests on ManualScheduler. A transcode takes no time and writes a few bytes;
/// to keep a job running, hold the scheduler's background.
class FakeMovies final : public host::MovieProbe, public host::MovieTranscoder {
public:
    struct Movie {
        double seconds = 60;
        double frameRate = 25;
        Size size = {1920, 1080};
        /// Of its own timecode track.
        std::optional<StartTimecode> timecode = std::nullopt;
        /// False for DNxHR, which only the ffmpeg program decodes.
        bool decodes = true;
    };

    explicit FakeMovies(host::FileSystem& files) : files(files) {}

    /// Writes a small file at the path, with the folders above it, and knows it as this movie from now on.
    Path add(const Path& path, const Movie& movie);
    Path add(const Path& path) { return add(path, Movie{}); }

    /// Of a known movie, or of a file whose text begins with "a proxy", as a transcode's does.
    std::optional<host::MovieFacts> facts(const Path& movie) override;
    bool decodesFirstFrame(const Path& movie) override;
    /// Of a known movie: as many as its length and rate make. A transcode's proxy has its source's.
    std::optional<host::PictureFrames> pictureFrames(const Path& movie) override;
    Result<void, Failure> transcode(const Request& request, const Callbacks& callbacks) override;
    Result<> completeTimecodeTrack(const Path&) override { return {}; }

    std::map<Path, host::MovieFacts> known;
    /// Where a transcode has its frames, as fractions of the movie's length.
    std::vector<double> frames = {0, 0.5};
    /// Called after each of those frames, with its fraction. The scheduler may be stepped from here.
    std::function<void(double)> afterFrame;
    /// While set, every transcode ends in it.
    std::optional<Failure> failure;
    std::vector<Request> requests;

private:
    host::FileSystem& files;
};

} // namespace qm::testing
