/*
 * Walks the atoms of a QuickTime file to its first timecode track, then either reads what the
 * track says or works out the bytes that would correct it. The public functions all start from the
 * same search and take their fields at fixed offsets from the atoms it finds. Nothing here writes:
 * corrections go back to the caller as offsets and bytes. The reads share the caller's AVIOContext
 * and leave its position moved, so each lookup seeks first. A file without such a track gives an
 * empty result, not an error.
 */
#include "QMHost/portable/media/QuickTimeTimecode.h"

#include "QMCore/support/Collections.h"

#include <algorithm>
#include <limits>
#include <span>

namespace qm::host::ffmpeg {
namespace {

// MKTAG puts the first letter in the lowest byte, so atom types are read with avio_rl32, although
// the numbers in the file are big-endian.
constexpr std::uint32_t narrowTimecode = MKTAG('t', 'm', 'c', 'd');
constexpr std::uint32_t wideTimecode = MKTAG('t', 'c', '6', '4');
constexpr std::uint32_t descriptionsPath[]{MKTAG('m', 'd', 'i', 'a'), MKTAG('m', 'i', 'n', 'f'),
                                           MKTAG('s', 't', 'b', 'l'), MKTAG('s', 't', 's', 'd')};
constexpr std::uint32_t mediaHeaderPath[]{MKTAG('m', 'd', 'i', 'a'), MKTAG('m', 'd', 'h', 'd')};
constexpr std::uint32_t sampleTimesPath[]{MKTAG('m', 'd', 'i', 'a'), MKTAG('m', 'i', 'n', 'f'),
                                          MKTAG('s', 't', 'b', 'l'), MKTAG('s', 't', 't', 's')};
constexpr std::uint32_t editsPath[]{MKTAG('e', 'd', 't', 's'), MKTAG('e', 'l', 's', 't')};

// From the start of the 'stsd' atom's contents, which are a version, a count and the first description.
constexpr std::int64_t typeOffset = 12;
// The flags are a big-endian number of 4 bytes at 28, and this is its last byte, which holds the
// lowest bits.
constexpr std::int64_t flagsOffset = 31;
constexpr std::int64_t rateOffset = 32;
constexpr std::int64_t frameDurationOffset = 36;
constexpr std::int64_t quantaOffset = 40;

constexpr int samplesTried = 8;
constexpr int longestSample = 8;

// Offsets count from the start of the file, and `end` is the first byte past the range.
struct Extent {
    std::int64_t begin = 0;
    std::int64_t end = 0;

    std::int64_t size() const { return end - begin; }
};

/// The atoms of a timecode track, by their contents.
struct TimecodeAtoms {
    Extent movie;
    Extent track;
    Extent description;
};

/// A number of 4 bytes in atoms of version 0, and of 8 in those of version 1.
struct Field {
    std::int64_t offset = 0;
    int width = 4;
};

// avio_seek returns the new position or a negative error, so only an exact match counts as
// success.
bool seek(AVIOContext& file, std::int64_t offset) {
    return avio_seek(&file, offset, SEEK_SET) == offset;
}

// A failed seek gives 0, which callers can't tell from a stored 0.
int byteAt(AVIOContext& file, std::int64_t offset) {
    return seek(file, offset) ? avio_r8(&file) : 0;
}

std::optional<std::uint64_t> numberAt(AVIOContext& file, Field field) {
    if (!seek(file, field.offset))
        return std::nullopt;
    return field.width == 8 ? avio_rb64(&file) : avio_rb32(&file);
}

bool isTimecode(std::uint32_t type) {
    return type == narrowTimecode || type == wideTimecode;
}

/// The contents of the first atom of the type among those within.
std::optional<Extent> child(AVIOContext& file, Extent within, std::uint32_t wanted) {
    // Fewer than 8 bytes can't hold an atom's size and type. A negative end, as when avio_size
    // fails, stops the loop here too.
    for (std::int64_t atom = within.begin; within.end - atom >= 8 && seek(file, atom);) {
        std::int64_t size = avio_rb32(&file);
        const std::uint32_t type = avio_rl32(&file);
        const std::int64_t header = size == 1 ? 16 : 8;
        // A size of 1 means that the real one follows the type in 8 bytes, which are next to be
        // read. A size of 0 means that the atom runs to the end of its parent.
        if (size <= 1)
            size = size == 1 ? static_cast<std::int64_t>(avio_rb64(&file)) : within.end - atom;
        // The size counts the header, so a smaller one is malformed. Refusing it also keeps the
        // walk moving forward by at least 8 bytes, and catches a 64-bit size that turned negative.
        if (size < header || size > within.end - atom)
            break;
        if (type == wanted)
            return Extent{atom + header, atom + size};
        atom += size;
    }
    return std::nullopt;
}

// Follows the first atom of each type and never goes back to try a sibling. Once a step finds
// nothing, the rest are skipped.
std::optional<Extent> descendant(AVIOContext& file, std::optional<Extent> within, std::span<const std::uint32_t> path) {
    for (const std::uint32_t type : path)
        if (within)
            within = child(file, *within, type);
    return within;
}

/// Each track of the movie in turn, to the first whose description is a timecode's.
std::optional<TimecodeAtoms> findTimecode(AVIOContext& file) {
    const auto movie = child(file, {0, avio_size(&file)}, MKTAG('m', 'o', 'o', 'v'));
    for (Extent rest = movie.value_or(Extent{}); rest.size() > 0;) {
        const auto track = child(file, rest, MKTAG('t', 'r', 'a', 'k'));
        if (!track)
            break;
        const auto description = descendant(file, track, descriptionsPath);
        // The size check covers the last offset used, 40, so the callers can read or patch any of
        // the description's fields without checking again. Only the first description is looked
        // at.
        if (description && description->size() > quantaOffset && seek(file, description->begin + typeOffset) &&
            isTimecode(avio_rl32(&file)))
            return TimecodeAtoms{*movie, *track, *description};
        rest.begin = track->end;
    }
    return std::nullopt;
}

/// In a full atom, whose first byte is its version: where a field lies in either version.
std::optional<Field> fieldOf(AVIOContext& file, std::optional<Extent> atom, std::int64_t offset,
                             std::int64_t wideOffset, bool versioned = true) {
    if (!atom)
        return std::nullopt;
    // Version 1 has 8-byte times, which push later fields back: the time scale of 'mvhd' lies at
    // 12 in version 0, after 4 + 4 + 4 bytes, and at 20 in version 1, after 4 + 8 + 8. `versioned`
    // is false for a number that stays 4 bytes wide wherever it lies.
    const bool wide = byteAt(file, atom->begin) == 1;
    const Field field{atom->begin + (wide ? wideOffset : offset), versioned && wide ? 8 : 4};
    return field.offset + field.width <= atom->end ? std::optional(field) : std::nullopt;
}

// Nothing when the field is missing or too narrow for the value, rather than a number cut short.
std::optional<FilePatch> patchOf(std::optional<Field> field, std::uint64_t value) {
    if (!field || (field->width == 4 && value > std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    FilePatch patch{field->offset, {}};
    // Highest byte first: 48000 in 4 bytes becomes 00 00 BB 80.
    for (int shift = (field->width - 1) * 8; shift >= 0; shift -= 8)
        patch.bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    return patch;
}

std::optional<std::string> firstSample(AVIOContext& file, AVStream& track) {
    for (int i = 0; i < std::min(avformat_index_get_entries_count(&track), samplesTried); ++i) {
        const AVIndexEntry& entry = *avformat_index_get_entry(&track, i);
        // Cut to the buffer's size, so a longer sample gives only its first 8 bytes.
        const int length = std::min<int>(entry.size, longestSample);
        unsigned char bytes[longestSample];
        if (length > 0 && seek(file, entry.pos) && avio_read(&file, bytes, length) == length)
            return std::string(bytes, bytes + length);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> timecodeFlagsOffset(AVIOContext& file) {
    const auto found = findTimecode(file);
    return found ? std::optional(found->description.begin + flagsOffset) : std::nullopt;
}

std::vector<FilePatch> timecodeLengthPatches(AVIOContext& file, std::int64_t end, int timeScale) {
    const auto found = findTimecode(file);
    if (!found || end < 0 || timeScale <= 0)
        return {};
    const auto movieHeader = child(file, found->movie, MKTAG('m', 'v', 'h', 'd'));
    const auto trackHeader = child(file, found->track, MKTAG('t', 'k', 'h', 'd'));
    const auto mediaHeader = descendant(file, found->track, mediaHeaderPath);
    const auto sampleTimes = descendant(file, found->track, sampleTimesPath);
    const auto edits = descendant(file, found->track, editsPath);
    const auto numberIn = [&](std::optional<Field> field) { return field ? numberAt(file, *field) : std::nullopt; };
    const auto movieScale = numberIn(fieldOf(file, movieHeader, 12, 20, false));
    const auto mediaScale = numberIn(fieldOf(file, mediaHeader, 12, 20, false));
    if (!movieScale || !mediaScale || *movieScale == 0 || *mediaScale == 0)
        return {};

    // The writer's track: one sample, shown from the start of its media by at most one edit.
    const auto sampleCount = fieldOf(file, sampleTimes, 8, 8, false);
    const auto sampleLength = fieldOf(file, sampleTimes, 12, 12, false);
    // An empty optional is unequal to any number, so a missing field is refused just as a wrong
    // count is.
    if (numberIn(fieldOf(file, sampleTimes, 4, 4, false)) != 1 || numberIn(sampleCount) != 1)
        return {};
    // The one edit must start at media time 0. An empty edit, whose media time is -1, fails this
    // as well.
    if (edits && (numberIn(fieldOf(file, edits, 4, 4, false)) != 1 || numberIn(fieldOf(file, edits, 12, 16)) != 0))
        return {};

    // The same moment in two scales: an `end` of 48000 at 16000 ticks per second is 3 seconds, so
    // 1800 in a movie of 600. The track header and the edit count in the movie's scale, the sample
    // and the media header in the media's.
    const auto inMovie = static_cast<std::uint64_t>(av_rescale(end, static_cast<std::int64_t>(*movieScale), timeScale));
    const auto inMedia = static_cast<std::uint64_t>(av_rescale(end, static_cast<std::int64_t>(*mediaScale), timeScale));
    std::vector<std::optional<FilePatch>> patches{patchOf(sampleLength, inMedia),
                                                  patchOf(fieldOf(file, mediaHeader, 16, 24), inMedia),
                                                  patchOf(fieldOf(file, trackHeader, 20, 28), inMovie)};
    if (edits)
        patches.push_back(patchOf(fieldOf(file, edits, 8, 8), inMovie));
    // All or none, since patching only some of the lengths would leave them contradicting each
    // other.
    if (!std::ranges::all_of(patches, [](const auto& patch) { return patch.has_value(); }))
        return {};
    return mapped(patches, [](const std::optional<FilePatch>& patch) { return *patch; });
}

std::vector<FilePatch> timecodeRatePatches(AVIOContext& file, AVRational frameRate) {
    const auto found = findTimecode(file);
    if (!found || frameRate.num <= 0 || frameRate.den <= 0)
        return {};
    const auto at = [&](std::int64_t offset) { return Field{found->description.begin + offset}; };
    // Both numbers are positive ints and the fields are 4 bytes wide, so patchOf always has a
    // value here. For 30000/1001 the track gets 30000 ticks per second and 1001 ticks per frame.
    return {*patchOf(at(rateOffset), static_cast<std::uint64_t>(frameRate.num)),
            *patchOf(at(frameDurationOffset), static_cast<std::uint64_t>(frameRate.den))};
}

std::optional<TimecodeTrack> readTimecodeTrack(AVFormatContext& input) {
    const std::span streams(input.streams, input.nb_streams);
    // The stream gives the sample's place and the width of its type, while the flags and the frame
    // count come from the atoms.
    const auto track =
        std::ranges::find_if(streams, [](const AVStream* stream) { return isTimecode(stream->codecpar->codec_tag); });
    if (track == streams.end())
        return std::nullopt;
    const auto found = findTimecode(*input.pb);
    const auto sample = firstSample(*input.pb, **track);
    if (!found || !sample)
        return std::nullopt;
    const std::int64_t description = found->description.begin;
    return TimecodeTrack{.sample = *sample,
                         .wide = (*track)->codecpar->codec_tag == wideTimecode,
                         .frameQuanta = byteAt(*input.pb, description + quantaOffset),
                         .dropFrame = (byteAt(*input.pb, description + flagsOffset) & dropFrameFlag) != 0};
}

} // namespace qm::host::ffmpeg
