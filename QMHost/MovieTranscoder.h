#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qm::host {

/// Rewrites a movie's picture as a QuickTime file of ProRes 422 Proxy without sound. Each frame keeps its time, and
/// the track its transform.
class MovieTranscoder {
public:
    struct StartTimecode {
        std::int32_t frameNumber = 0;
        bool dropFrame = false;

        bool operator==(const StartTimecode&) const = default;
    };

    struct Request {
        Path source;
        Path destination;
        int width = 0;
        int height = 0;
        /// Ticks per second of the new movie and of its tracks.
        int timeScale = 0;
        /// A timecode track that can't be made is left out.
        std::optional<StartTimecode> timecode = std::nullopt;
    };

    struct Failure {
        enum class Step { settings, readerOutput, startReading, startWriting, reading, writing, finishing, stopped };

        Step step = Step::stopped;
        /// The system's words; may be empty.
        std::string reason = {};
    };

    /// Both are called inside transcode(), on its thread.
    struct Callbacks {
        /// After each frame, with its time in seconds.
        std::function<void(double)> onFrame;
        /// Asked before the first frame and after each.
        std::function<bool()> shouldStop;
    };

    virtual ~MovieTranscoder() = default;

    /// Blocks until the file is complete, and works at the calling thread's priority. After a failure, what was
    /// written is left for the caller to remove.
    virtual Result<void, Failure> transcode(const Request& request, const Callbacks& callbacks) = 0;
    /// Makes the timecode track of a QuickTime file that another program wrote last as long as the picture's place in
    /// the movie, and count at the picture's frame rate, as a transcode's does. Blocks; a file without such a track
    /// stays as it is.
    virtual Result<> completeTimecodeTrack(const Path& movie) = 0;
};

} // namespace qm::host
