/*
 * Reads one send from JSON and derives from it what the mapping to tabs needs. `fromJson` also
 * parses the session text into `info`, whose tracks and channel counts then feed the selection,
 * its split by channel and the expected tab counts.
 */
#include "QMCore/session/ProToolsSendRead.h"

#include "QMCore/support/Json.h"

#include <fmt/core.h>

namespace qm {

namespace {

// Gives 0 both for a missing start and for one that doesn't parse. Subframes are cut first, so the
// result is exact to the frame only.
std::int64_t sampleAtStart(const std::optional<std::string>& sessionStart, const TimecodeMath& math) {
    const auto timecode = sessionStart ? Timecode::parse(Timecode::withoutSubframes(*sessionStart)) : std::nullopt;
    return timecode ? math.sampleAt(*timecode) : 0;
}

} // namespace

Result<ProToolsSendRead> ProToolsSendRead::fromJson(const Json& json) {
    JsonFields fields(json);
    ProToolsSendRead read{.session = fields.optional<std::string>("session"),
                          .tcRate = fields.optional<std::string>("tc_rate"),
                          .inSample = fields.required<std::int64_t>("in"),
                          .outSample = fields.required<std::int64_t>("out"),
                          .info = SessionInfoText::parse(fields.optional<std::string>("session_info").value_or(""))};
    // An unreadable movie is reported through `fields`, and the fields after it are still read;
    // `finish` settles the result.
    if (auto movies = MovieFile::listFromJson(fields.optional<Json::Array>("movies").value_or(Json::Array{})))
        read.movies = std::move(*movies);
    else
        fields.reject("movies", "holds an unreadable movie: " + movies.error().description);
    read.proTools = fields.optional<std::string>("pro_tools");
    read.sessionStart = fields.optional<std::string>("session_start");
    read.linkTrackAndEditSelection = fields.optional<bool>("link_track");
    return fields.finish(std::move(read));
}

std::int64_t ProToolsSendRead::startSample(const TimecodeMath& math) const {
    return sampleAtStart(sessionStart, math);
}

// Samples serve only as a step here, so any session's rate will do: 172800000 samples at 48000
// make 3600 seconds.
double ProToolsSendRead::startSeconds(const std::optional<std::string>& sessionStart, FrameRate rate) {
    constexpr std::int64_t sampleRate = 48000;
    return static_cast<double>(sampleAtStart(sessionStart, TimecodeMath(rate, sampleRate))) / sampleRate;
}

PTSelection ProToolsSendRead::selection() const {
    return {session, tcRate, inSample, outSample, info.tracks};
}

// A stereo track "Dialog" and a mono track "FX" become "Dialog · ch 1", "Dialog · ch 2" and "FX",
// with `from` {0, 0, 1}. Each channel gets the same clips.
ProToolsSendRead::PerChannelSelection ProToolsSendRead::perChannelSelection() const {
    PerChannelSelection split{.selection = {session, tcRate, inSample, outSample}};
    for (std::size_t index = 0; index < info.tracks.size(); ++index) {
        const PTTrack& track = info.tracks[index];
        const std::int64_t channels = info.channels(index);
        for (std::int64_t channel = 1; channel <= channels; ++channel) {
            split.selection.tracks.push_back(
                {channels == 1 ? track.name : fmt::format("{} · ch {}", track.name, channel), track.clips});
            // Pushed once per new track, which keeps `from` parallel to the split tracks.
            split.from.push_back(index);
        }
    }
    return split;
}

// Counts only tracks with clips in the selection. A stereo track with 3 such clips and a mono one
// with 2 give 5 per clip, 8 per channel, 2 per track and 3 track channels.
ExpectedTabs ProToolsSendRead::expected() const {
    ExpectedTabs tabs;
    for (const PTSelection::TrackEntry& entry : selection().trackEntries()) {
        tabs.perClip += std::ssize(entry.clips);
        tabs.perChannel += std::ssize(entry.clips) * info.channels(entry.track);
        tabs.perTrack += 1;
        tabs.trackChannels += info.channels(entry.track);
    }
    return tabs;
}

std::optional<MovieFile> ProToolsSendRead::movie() const {
    return MovieFile::pick(movies, std::nullopt, {}).movie;
}

} // namespace qm
