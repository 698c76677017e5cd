/*
 * Makes up the sound of an editor tab from a few numbers and builds it as a 24-bit WAV file in
 * memory. samples shapes its noise with level, and waveFile joins the result to the header chunks,
 * with 32-bit sizes for RIFF or a ds64 chunk for RF64. Nothing random goes in, so equal clips give
 * equal bytes.
 */
#include "standins/common/Clip.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm::standin {

namespace {

constexpr std::int64_t sampleBytes = 3;
constexpr std::int64_t mostSamples = 500'000'000;
/// In an RF64 file, a size that the "ds64" chunk gives.
constexpr std::int64_t sizeElsewhere = 0xFFFFFFFF;

// Lowest byte first, and what doesn't fit is dropped: 602 in 4 bytes is 5A 02 00 00.
std::string littleEndian(std::int64_t value, int bytes) {
    std::string text;
    for (int index = 0; index < bytes; ++index)
        text += static_cast<char>(value >> (8 * index));
    return text;
}

// The size counts the body alone and no padding is added, so bodies need an even length; those
// made here have 16, 602 and 28 bytes.
std::string chunk(std::string_view identifier, const std::string& body) {
    return std::string(identifier) + littleEndian(std::ssize(body), 4) + body;
}

std::string formatChunk(const Clip& clip) {
    constexpr std::int64_t pcm = 1;
    const std::int64_t frameBytes = clip.channels * sampleBytes;
    return chunk("fmt ", littleEndian(pcm, 2) + littleEndian(clip.channels, 2) + littleEndian(clip.sampleRate, 4) +
                             littleEndian(clip.sampleRate * frameBytes, 4) + littleEndian(frameBytes, 2) +
                             littleEndian(8 * sampleBytes, 2));
}

std::string broadcastChunk(std::int64_t stamp) {
    constexpr std::size_t size = 602;
    constexpr std::size_t timeReferenceAt = 338;
    return chunk("bext", std::string(size, '\0').replace(timeReferenceAt, 8, littleEndian(stamp, 8)));
}

/// Noise under the clip's envelope. Its samples are odd, so that the silence ends exactly where the clip says.
std::string samples(const Clip& clip) {
    constexpr std::int64_t framesPerLevel = 256;
    std::string data(static_cast<std::size_t>(clip.frames * clip.channels * sampleBytes), '\0');
    char* next = data.data() + clip.leadingSilence * clip.channels * sampleBytes;
    std::uint32_t noise = 1;
    for (std::int64_t frame = clip.leadingSilence; frame < clip.frames; frame += framesPerLevel) {
        // Full-scale 32-bit noise divided by 512 peaks at 2^22, half of the 24-bit peak, and level
        // is at most 0.92, so the samples fit their three bytes.
        const double gain = clip.level(static_cast<double>(frame) / static_cast<double>(clip.sampleRate)) / 512;
        for (auto count = std::min(framesPerLevel, clip.frames - frame) * clip.channels; count > 0; --count) {
            noise = noise * 1664525 + 1013904223;
            const auto sample = static_cast<std::int32_t>(static_cast<std::int32_t>(noise) * gain) | 1;
            for (int byte = 0; byte < sampleBytes; ++byte)
                *next++ = static_cast<char>(sample >> (8 * byte));
        }
    }
    return data;
}

} // namespace

std::optional<Clip> Clip::parse(std::string_view word) {
    std::vector<std::int64_t> numbers;
    // A piece that isn't a number becomes -1, which the range check below refuses in whichever
    // place it stands.
    for (const std::string& piece : split(word, ":"))
        numbers.push_back(parseInt(piece).value_or(-1));
    if (numbers.size() > 4)
        return std::nullopt;
    Clip clip{.frames = numbers[0]};
    if (numbers.size() > 1)
        clip.channels = numbers[1];
    if (numbers.size() > 2)
        clip.sampleRate = numbers[2];
    if (numbers.size() > 3)
        clip.stamp = numbers[3];
    // The product saturates, so huge numbers can't wrap round to a small one and pass. The limit
    // of 500,000,000 samples makes 1.5 GB of data, which still fits a 32-bit size.
    const bool sound = clip.frames > 0 && clip.channels > 0 && clip.sampleRate > 0 && clip.stamp.value_or(0) >= 0 &&
                       saturatingMultiply(clip.frames, clip.channels) <= mostSamples;
    return sound ? std::optional(clip) : std::nullopt;
}

std::string Clip::word() const {
    return fmt::format("{}:{}:{}{}", frames, channels, sampleRate, stamp ? fmt::format(":{}", *stamp) : "");
}

double Clip::level(double time) const {
    if (time < static_cast<double>(leadingSilence) / static_cast<double>(sampleRate))
        return 0;
    // Shifts the time by 0 to 976 seconds, so clips get different envelopes unless their lengths
    // agree modulo 977.
    const double t = time + static_cast<double>(frames % 977);
    // The sum lies between -1.1 and 2.5 before the clamp, which turns its low parts into pauses at
    // 0; the 0.02 in the result keeps even those above silence.
    const double phrase = std::clamp(0.7 + 1.1 * std::sin(t * 1.7) + 0.7 * std::sin(t * 0.61), 0.0, 1.0);
    const double syllable = std::abs(std::sin(t * 11 + 2 * std::sin(t * 3.3)));
    const double stress = 0.7 + 0.3 * std::sin(t * 5.9);
    return 0.02 + 0.9 * phrase * syllable * stress;
}

std::string Clip::waveFile(Container container) const {
    const std::string data = samples(*this);
    const std::string padding(data.size() % 2, '\0');
    const std::string chunks = formatChunk(*this) + (stamp ? broadcastChunk(*stamp) : "") + "data";
    // Counts all that follows the size field. One mono frame without a stamp gives 4 + 28 + 4 + 3
    // + 1 = 40; the padding counts here but not in the data size.
    const std::int64_t riffSize = 4 + std::ssize(chunks) + 4 + std::ssize(data) + std::ssize(padding);
    if (container == Container::riff)
        return "RIFF" + littleEndian(riffSize, 4) + "WAVE" + chunks + littleEndian(std::ssize(data), 4) + data +
               padding;

    // The 8 bytes of identifier and size, and a body of 8 + 8 + 8 + 4.
    constexpr std::int64_t sizesChunkBytes = 36;
    const std::string sizes =
        chunk("ds64", littleEndian(riffSize + sizesChunkBytes, 8) + littleEndian(std::ssize(data), 8) +
                          littleEndian(frames, 8) + littleEndian(0, 4));
    const std::string elsewhere = littleEndian(sizeElsewhere, 4);
    return "RF64" + elsewhere + "WAVE" + sizes + chunks + elsewhere + data + padding;
}

} // namespace qm::standin
