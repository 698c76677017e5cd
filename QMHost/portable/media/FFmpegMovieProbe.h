#pragma once

#include "QMHost/MovieProbe.h"

namespace qm::host {

class FFmpegMovieProbe final : public MovieProbe {
public:
    /// The seconds after which a movie that hasn't answered counts as unreadable.
    explicit FFmpegMovieProbe(double timeLimit = 20) : timeLimit(timeLimit) {}

    std::optional<MovieFacts> facts(const Path& movie) override;
    bool decodesFirstFrame(const Path& movie) override;
    std::optional<PictureFrames> pictureFrames(const Path& movie) override;

private:
    double timeLimit;
};

} // namespace qm::host
