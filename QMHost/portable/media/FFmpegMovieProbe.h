#pragma once

#include "QMHost/MovieProbe.h"

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <mutex>

namespace qm::host {

class FFmpegMovieProbe final : public MovieProbe {
public:
    /// The seconds after which a movie that hasn't answered counts as unreadable.
    explicit FFmpegMovieProbe(double timeLimit = 20) : timeLimit(timeLimit) {}

    std::optional<MovieFacts> facts(const Path& movie) override;
    bool decodesFirstFrame(const Path& movie) override;
    std::optional<PictureFrames> pictureFrames(const Path& movie) override;

private:
    /// What tells a file from one that has taken its place or been written since. One rewritten in place with as many
    /// bytes keeps its times where they move in ticks, of 4 ms on some kernels and of a second on some of a Mac's
    /// volumes; its first and last bytes, where a container keeps its header and its index, tell it then.
    struct FileIdentity {
        dev_t volume = 0;
        ino_t number = 0;
        off_t size = 0;
        timespec modified{};
        /// Of those bytes.
        std::array<std::uint8_t, 16> ends{};

        bool operator==(const FileIdentity& other) const;
    };
    struct Known {
        Path movie;
        FileIdentity identity;
        MovieFacts facts;
    };

    static std::optional<FileIdentity> identityOf(const Path& movie);

    double timeLimit;
    /// A job reads a movie's facts before it starts and again as it starts, and each reading decodes frames. The
    /// latest movies' facts are kept for as long as their files stay as they were.
    std::mutex mutex;
    std::deque<Known> known;
};

} // namespace qm::host
