#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"
#include "QMHost/FileSystem.h"
#include "QMHost/MovieProbe.h"
#include "QMHost/MovieTranscoder.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qm {

/// Makes the proxy of a movie whose picture macOS decodes. Its calls block, so it works in the background.
class AVProxyMaker {
public:
    struct Request {
        Path movie;
        /// A file already there is removed; after a failure, what was written is left for the caller to remove.
        Path partial;
        std::int64_t height = 0;
        /// With ";" before the frames for drop-frame counting.
        std::string startTimecode;
    };

    static constexpr const char* noPictureTrack = "no picture track";

    AVProxyMaker(host::FileSystem& files, host::MovieProbe& probe, host::MovieTranscoder& transcoder)
        : files(files), probe(probe), transcoder(transcoder) {}

    /// Absent when the first frame decodes; else the codec's four characters, "?" or `noPictureTrack`.
    std::optional<std::string> undecodableCodec(const Path& movie) const;

    /// Both callbacks are called inside it, `progress` with each new whole percent as a fraction. A failure's
    /// description is a phrase in lower case.
    Result<> make(const Request& request, const std::function<void(double)>& progress,
                  const std::function<bool()>& shouldStop) const;

    static std::string fourCC(std::uint32_t code);

private:
    host::FileSystem& files;
    host::MovieProbe& probe;
    host::MovieTranscoder& transcoder;
};

} // namespace qm
