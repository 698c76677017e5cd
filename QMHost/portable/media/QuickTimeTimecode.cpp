#include "QMHost/portable/media/QuickTimeTimecode.h"

#include <algorithm>
#include <span>

namespace qm::host::ffmpeg {
namespace {

constexpr std::uint32_t narrowTimecode = MKTAG('t', 'm', 'c', 'd');
constexpr std::uint32_t wideTimecode = MKTAG('t', 'c', '6', '4');
constexpr std::uint32_t pathToDescriptions[]{MKTAG('m', 'o', 'o', 'v'), MKTAG('t', 'r', 'a', 'k'),
                                             MKTAG('m', 'd', 'i', 'a'), MKTAG('m', 'i', 'n', 'f'),
                                             MKTAG('s', 't', 'b', 'l'), MKTAG('s', 't', 's', 'd')};

// From the start of the 'stsd' atom's contents, which are a version, a count and the first description.
constexpr std::int64_t typeOffset = 12;
constexpr std::int64_t flagsOffset = 31;
constexpr std::int64_t quantaOffset = 40;

constexpr int samplesTried = 8;
constexpr int longestSample = 8;

struct Extent {
    std::int64_t begin = 0;
    std::int64_t end = 0;
};

bool seek(AVIOContext& file, std::int64_t offset) {
    return avio_seek(&file, offset, SEEK_SET) == offset;
}

int byteAt(AVIOContext& file, std::int64_t offset) {
    return seek(file, offset) ? avio_r8(&file) : 0;
}

bool isTimecode(std::uint32_t type) {
    return type == narrowTimecode || type == wideTimecode;
}

/// Follows the path down through the atoms, to the contents of the first 'stsd' that describes a timecode.
std::optional<std::int64_t> findDescription(AVIOContext& file, Extent within, std::span<const std::uint32_t> path) {
    if (path.empty()) {
        const bool whole = within.end - within.begin > quantaOffset && seek(file, within.begin + typeOffset);
        return whole && isTimecode(avio_rl32(&file)) ? std::optional(within.begin) : std::nullopt;
    }
    for (std::int64_t atom = within.begin; within.end - atom >= 8 && seek(file, atom);) {
        std::int64_t size = avio_rb32(&file);
        const std::uint32_t type = avio_rl32(&file);
        const std::int64_t header = size == 1 ? 16 : 8;
        if (size <= 1)
            size = size == 1 ? static_cast<std::int64_t>(avio_rb64(&file)) : within.end - atom;
        if (size < header || size > within.end - atom)
            break;
        if (type == path.front())
            if (const auto found = findDescription(file, {atom + header, atom + size}, path.subspan(1)))
                return found;
        atom += size;
    }
    return std::nullopt;
}

std::optional<std::int64_t> findDescription(AVIOContext& file) {
    return findDescription(file, {0, avio_size(&file)}, pathToDescriptions);
}

std::optional<std::string> firstSample(AVIOContext& file, AVStream& track) {
    for (int i = 0; i < std::min(avformat_index_get_entries_count(&track), samplesTried); ++i) {
        const AVIndexEntry& entry = *avformat_index_get_entry(&track, i);
        const int length = std::min<int>(entry.size, longestSample);
        unsigned char bytes[longestSample];
        if (length > 0 && seek(file, entry.pos) && avio_read(&file, bytes, length) == length)
            return std::string(bytes, bytes + length);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> timecodeFlagsOffset(AVIOContext& file) {
    const auto description = findDescription(file);
    return description ? std::optional(*description + flagsOffset) : std::nullopt;
}

std::optional<TimecodeTrack> readTimecodeTrack(AVFormatContext& input) {
    const std::span streams(input.streams, input.nb_streams);
    const auto track =
        std::ranges::find_if(streams, [](const AVStream* stream) { return isTimecode(stream->codecpar->codec_tag); });
    if (track == streams.end())
        return std::nullopt;
    const auto description = findDescription(*input.pb);
    const auto sample = firstSample(*input.pb, **track);
    if (!description || !sample)
        return std::nullopt;
    return TimecodeTrack{.sample = *sample,
                         .wide = (*track)->codecpar->codec_tag == wideTimecode,
                         .frameQuanta = byteAt(*input.pb, *description + quantaOffset),
                         .dropFrame = (byteAt(*input.pb, *description + flagsOffset) & dropFrameFlag) != 0};
}

} // namespace qm::host::ffmpeg
