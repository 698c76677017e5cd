#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::standin {

/// The audio of one editor tab: made-up speech, after some digital silence.
struct Clip {
    std::int64_t frames = 0;
    std::int64_t channels = 1;
    std::int64_t sampleRate = 48000;
    /// The broadcast-wave time reference, in samples.
    std::optional<std::int64_t> stamp = std::nullopt;
    std::int64_t leadingSilence = 0;

    /// As one word of a command line: FRAMES[:CHANNELS[:SAMPLE-RATE[:STAMP]]].
    static std::optional<Clip> parse(std::string_view word);
    std::string word() const;

    double seconds() const { return static_cast<double>(frames) / static_cast<double>(sampleRate); }
    /// How loud it is around that time, from 0 to 1; 0 only within the leading silence.
    double level(double time) const;

    enum class Container { riff, rf64 };
    /// A 24-bit WAV file, with a broadcast-wave chunk when there is a stamp.
    std::string waveFile(Container container = Container::riff) const;
};

} // namespace qm::standin
