#pragma once

#include "QMCore/model/ByteSource.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

/// The header facts of a WAV, RF64 or BW64 file, which may still be being written.
struct WAVInfo {
    /// "RIFF", "RF64" or "BW64".
    std::string container;
    /// 1 PCM, 3 float; for the extensible format, its sub-format's.
    std::int64_t formatTag = 0;
    std::int64_t channels = 0;
    std::int64_t sampleRate = 0;
    std::int64_t bitsPerSample = 0;
    std::int64_t blockAlign = 0;
    std::int64_t dataOffset = 0;
    /// The audio bytes that really are there.
    std::int64_t dataSize = 0;
    /// Broadcast wave's samples since midnight.
    std::optional<std::uint64_t> timeReference = std::nullopt;

    /// Reads no audio, and at most 256 chunks' headers.
    static Result<WAVInfo> parse(const ByteSource& source);
    /// The whole frames of digital silence that the audio begins with, looking at no more than `maxBytes` of it.
    static Result<std::int64_t> leadingSilenceFrames(const ByteSource& source, const WAVInfo& info,
                                                     std::int64_t maxBytes);

    std::int64_t frames() const;
    double seconds() const;

    bool operator==(const WAVInfo&) const = default;
};

} // namespace qm
