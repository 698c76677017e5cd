/*
 * Reads Pro Tools' exported session text line by line into tracks, fades and channel counts. A
 * track heading opens a `TrackReading`, and the rows after it go to the latest one, which sorts
 * them into clips and fades. At the end the readings are spread over the parallel vectors of
 * `SessionInfoText`. `fadeAllowance` later matches those fades to clips by their edges.
 */
#include "QMCore/session/SessionInfoText.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>

namespace qm {

namespace {

constexpr std::string_view sampleRateLabel = "SAMPLE RATE:";
constexpr std::string_view trackLabel = "TRACK NAME:";

/// One line of a track's edit list.
struct EventRow {
    std::string channel;
    std::string event;
    PTClip clip;
};

// Absent for other lines, and also for a rate that is unreadable, below 1 or beyond 32 bits;
// `parse` then leaves the rate as it was.
std::optional<std::int64_t> sampleRateIn(std::string_view line) {
    if (!line.starts_with(sampleRateLabel))
        return std::nullopt;
    const auto number = parseDouble(trimSpaces(line.substr(sampleRateLabel.size())));
    const auto rate = number ? checkedInt(*number) : std::nullopt;
    if (!rate || *rate < 1 || *rate > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return rate;
}

// The line must start with `trackLabel`. The name is what follows the first tab, or the label when
// there is no tab; if nothing follows the tab, the whole line serves as the name.
std::string trackNameIn(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return trimSpaces(line.substr(trackLabel.size()));
    return trimSpaces(tab + 1 < line.size() ? line.substr(tab + 1) : line);
}

// The fields are channel, event, clip name, start and end; a sixth must exist but isn't read.
// Column headings drop out because their start and end aren't whole numbers.
std::optional<EventRow> rowIn(std::string_view line) {
    const std::vector<std::string> fields = split(line, "\t");
    if (fields.size() < 6)
        return std::nullopt;
    const auto start = parseInt(trimSpaces(fields[3]));
    const auto end = parseInt(trimSpaces(fields[4]));
    if (!start || !end)
        return std::nullopt;
    return EventRow{trimSpaces(fields[0]), trimSpaces(fields[1]), {trimSpaces(fields[2]), *start, *end}};
}

bool isEventNumber(std::string_view field) {
    const auto numeric = [](const std::string& character) { return hasNumericType(codePoints(character).front()); };
    // `all_of` holds for an empty range, hence the test for an empty field.
    return isAsciiDigits(field) || (!field.empty() && std::ranges::all_of(characters(field), numeric));
}

/// A track while its rows are being read.
struct TrackReading {
    PTTrack track;
    std::vector<SessionInfoText::Fade> fades = {};
    std::set<std::string, TextLess> channels = {};
    // The channel of the first row, whether that row is a clip or a fade.
    std::string firstChannel = {};

    void add(EventRow row) {
        if (channels.empty())
            firstChannel = row.channel;
        // Must come before the return below, since the size of this set becomes the track's
        // channel count: rows of channels 1, 1 and 2 give 2 channels but keep two rows.
        channels.insert(row.channel);
        // Further channels only repeat the first one's clips.
        if (!sameText(row.channel, firstChannel))
            return;
        // Fades are tested first, or a numbered fade row would end up among the clips.
        if (SessionInfoText::isFadeName(row.clip.name))
            fades.push_back({row.clip.start, row.clip.end, std::move(row.clip.name)});
        else if (isEventNumber(row.event))
            track.clips.push_back(std::move(row.clip));
    }
};

} // namespace

// 48000 and 48002 meet, 48000 and 48003 don't. The subtraction saturates, so extreme positions
// can't overflow.
bool edgesMeet(std::int64_t a, std::int64_t b) {
    const std::int64_t gap = saturatingSubtract(a, b);
    return gap >= -2 && gap <= 2;
}

SessionInfoText SessionInfoText::parse(std::string_view text) {
    SessionInfoText info;
    std::vector<TrackReading> readings;
    // Rows before the first track heading are skipped, and a later valid sample rate replaces an
    // earlier one.
    for (const std::string& line : nonEmptyLines(text)) {
        if (const auto rate = sampleRateIn(line))
            info.sampleRate = *rate;
        else if (line.starts_with(trackLabel))
            readings.push_back({.track = {trackNameIn(line)}});
        else if (auto row = readings.empty() ? std::nullopt : rowIn(line))
            readings.back().add(std::move(*row));
    }
    // All three vectors grow together, which keeps them parallel. A track without rows counts as
    // one channel.
    for (TrackReading& reading : readings) {
        info.tracks.push_back(std::move(reading.track));
        info.fades.push_back(std::move(reading.fades));
        info.channelCounts.push_back(std::max<std::int64_t>(std::ssize(reading.channels), 1));
    }
    return info;
}

bool SessionInfoText::isFadeName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> plainNames = {"fade in",   "fade out", "cross fade",
                                                                   "crossfade", "fade-in",  "fade-out"};
    // "(Fade In)" and "Cross Fade" pass; "Fade Up" doesn't, being neither in parentheses nor a
    // listed name, so a clip may be called that.
    const std::string lower = trimSpaces(lowercased(name));
    return contains(lower, "fade") && (lower.starts_with('(') || holds(plainNames, lower));
}

bool SessionInfoText::hasFades() const {
    return std::ranges::any_of(fades, [](const std::vector<Fade>& ofTrack) { return !ofTrack.empty(); });
}

std::int64_t SessionInfoText::channels(std::size_t track) const {
    return track < channelCounts.size() ? channelCounts[track] : 1;
}

FadeAllowance SessionInfoText::fadeAllowance() const {
    return [fades = fades](std::size_t track, const PTClip& clip) {
        FadeLengths longest;
        if (track >= fades.size())
            return longest;
        // Lengths aren't added up; the longest at each edge counts. For a clip from 48000 to
        // 96000, a fade from 43200 to 48001 meets the start and gives a head of 4801.
        for (const Fade& fade : fades[track]) {
            if (edgesMeet(fade.end, clip.start))
                longest.head = std::max(longest.head, saturatingSubtract(fade.end, fade.start));
            if (edgesMeet(fade.start, clip.end))
                longest.tail = std::max(longest.tail, saturatingSubtract(fade.end, fade.start));
        }
        return longest;
    };
}

} // namespace qm
