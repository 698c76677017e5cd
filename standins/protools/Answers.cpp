/*
 * Answers the scripting commands from a session's data, with no state of its own. answerAbout
 * picks the function for a command, which checks the request's fields and returns either a JSON
 * object or an error whose description is itself JSON. The session's service version decides how a
 * request must ask for samples, and its paged flag whether a movie list needs a pagination
 * request. The lookups between command names and numbers share one table.
 */
#include "standins/protools/Answers.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

namespace qm::standin {
namespace {

using Session = ProToolsSession;

// Searched in both directions, by commandNamed and commandName, so names and numbers must each
// stay unique.
constexpr std::pair<CommandID, std::string_view> names[] = {
    {CommandID::getFileLocation, "getFileLocation"},
    {CommandID::exportSessionInfoAsText, "exportSessionInfoAsText"},
    {CommandID::getSessionTimeCodeRate, "getSessionTimeCodeRate"},
    {CommandID::getSessionName, "getSessionName"},
    {CommandID::getSessionPath, "getSessionPath"},
    {CommandID::getSessionStartTime, "getSessionStartTime"},
    {CommandID::getPTSLVersion, "getPTSLVersion"},
    {CommandID::registerConnection, "registerConnection"},
    {CommandID::getEditModeOptions, "getEditModeOptions"},
    {CommandID::getTimelineSelection, "getTimelineSelection"},
    {CommandID::updateVideo, "updateVideo"},
};

tl::unexpected<Error> invalid(std::string_view message) {
    return failWith(commandError("PT_InvalidParameter", message));
}

/// Whether the request asks for samples in the wording of the session's version.
bool asksForSamples(const Session& session, const Json& request, std::string_view olderKey) {
    // Versions compare number by number from the left, so 2024.10.1 counts as older than 2025.6.0.
    // Each side accepts only its own key: a request that carries both the old and the new one is
    // refused, whichever version the session has.
    if (serviceVersion(session.ptslVersion) < ServiceVersion{2025, 6, 0})
        return request[olderKey] == "Samples" && !request.has("location_type");
    return request["location_type"] == "TLType_Samples" && !request.has(olderKey);
}

Result<Json> selection(const Session& session, const Json& request) {
    if (!asksForSamples(session, request, "time_scale"))
        return invalid("unknown time scale");
    // The positions are sent as strings of digits, not as JSON numbers.
    return Json::object({{"in_time", fmt::format("{}", session.in)}, {"out_time", fmt::format("{}", session.out)}});
}

// Lists a track's clips and fades as one numbered sequence of events, in tab-separated columns
// padded to fixed widths.
std::string editList(const Session::Track& track) {
    std::vector<Session::Clip> events = track.clips;
    append(events, track.fades);
    // The sort is stable and the fades were appended after the clips, so a clip comes before a
    // fade that starts at the same sample.
    std::ranges::stable_sort(events, {}, &Session::Clip::start);

    std::string text = fmt::format("TRACK NAME:\t{}\nCOMMENTS:\t\nUSER DELAY:\t0 Samples\nSTATE: \n", track.name);
    constexpr std::string_view row = "{:<8}\t{:<8}\t{:<30}\t{:>14}\t{:>14}\t{:>14}\t{}\n";
    text += fmt::format(row, "CHANNEL", "EVENT", "CLIP NAME", "START TIME", "END TIME", "DURATION", "STATE");
    // The whole list is repeated for each channel, with the numbers starting again at 1. A track
    // with 2 channels, 2 clips and 1 fade gives 6 rows, numbered 1 to 3 twice.
    for (std::int64_t channel = 1; channel <= track.channels; ++channel)
        for (std::int64_t number = 0; const Session::Clip& event : events)
            text += fmt::format(row, channel, ++number, event.name, event.start, event.end,
                                saturatingSubtract(event.end, event.start), "Unmuted");
    return text + "\n\n";
}

Result<Json> sessionInfo(const Session& session, const Json& request) {
    if (!asksForSamples(session, request, "track_offset_options"))
        return invalid("unknown track offset option");
    // Only the form that returns the text in the answer is supported; a request for any other
    // output is refused.
    if (request["output_type"] != "ESI_String")
        return invalid("no output path");
    // The track count covers all of the session's tracks, even when the listing below is limited
    // to the selected ones.
    std::string text =
        fmt::format("SESSION NAME:\t{}\nSAMPLE RATE:\t{}.000000\nBIT DEPTH:\t24-bit\n"
                    "SESSION START TIMECODE:\t{}\nTIMECODE FORMAT:\t{} Frame\n# OF AUDIO TRACKS:\t{}\n\n\n",
                    session.name, session.sampleRate, session.start, session.rate, session.tracks.size());
    if (request["include_track_edls"] == true) {
        text += "T R A C K  L I S T I N G\n";
        // Any list type other than "SelectedTracksOnly", or none, lists every track.
        for (const Session::Track& track : session.tracks)
            if (track.selected || request["track_list_type"] != "SelectedTracksOnly")
                text += editList(track);
    }
    return Json::object({{"session_info", std::move(text)}});
}

Json fileLocation(const std::string& path, bool online) {
    return Json::object({{"path", path}, {"info", Json::object({{"is_online", online}})}});
}

// Answers with one page of the session's movies. A session that isn't paged may be asked without a
// page, and then the defaults of offset 0 and limit total give the whole list.
Result<Json> movieList(const Session& session, const Json& request) {
    const Json& page = request["pagination_request"];
    if (session.paged && !page.isObject())
        return invalid("pagination_request is required");
    const std::int64_t total = std::ssize(session.movies);
    // The offset is clamped to the list and the limit to what is left after it. With 5 movies,
    // offset 3 and limit 10 give first 3 and limit 2, so indexes 3 and 4; offset 9 becomes 5 and
    // gives an empty page.
    const std::int64_t first = std::clamp<std::int64_t>(page["offset"].as<std::int64_t>().value_or(0), 0, total);
    const std::int64_t limit = std::min(page["limit"].as<std::int64_t>().value_or(total), total - first);

    Json::Array files;
    for (std::int64_t index = first; index < first + limit; ++index)
        files.push_back(fileLocation(session.movies[index].path, session.movies[index].online));
    Json answer = Json::object({{"file_locations", std::move(files)}});
    // The page is described only to a client that sent one, with the clamped numbers instead of
    // those it asked for.
    if (page.isObject())
        answer.set("pagination_response", Json::object({{"total", total}, {"limit", limit}, {"offset", first}}));
    return answer;
}

} // namespace

std::optional<CommandID> commandNamed(std::string_view name) {
    const auto* known = firstWhere(names, [&](const auto& entry) { return entry.second == name; });
    return known ? std::optional(known->first) : std::nullopt;
}

// A command outside the table gives its number in digits.
std::string commandName(CommandID command) {
    const auto* known = firstWhere(names, [&](const auto& entry) { return entry.first == command; });
    return known ? std::string(known->second) : fmt::format("{}", static_cast<std::int32_t>(command));
}

ServiceVersion serviceVersion(std::string_view text) {
    const std::vector<std::string> numbers = split(text, ".");
    ServiceVersion version{};
    // Takes at most three parts and leaves the rest at 0, so "2025.6" equals "2025.6.0" and a
    // fourth part is ignored.
    for (std::size_t index = 0; index < std::min(numbers.size(), version.size()); ++index)
        version[index] = static_cast<std::int32_t>(parseInt(numbers[index]).value_or(0));
    return version;
}

// The JSON text becomes the error's description, which GrpcServer passes on unchanged as the
// response's error JSON.
Error commandError(std::string_view type, std::string_view message) {
    return {Json::object({{"command_error_type", type}, {"command_error_message", message}}).dump()};
}

// getPTSLVersion and registerConnection have names in the table but no case here, so they would be
// answered as unsupported.
Result<Json> answerAbout(const Session& session, CommandID command, const Json& request) {
    switch (command) {
    case CommandID::getTimelineSelection:
        return selection(session, request);
    case CommandID::exportSessionInfoAsText:
        return sessionInfo(session, request);
    case CommandID::getFileLocation:
        return movieList(session, request);
    case CommandID::getSessionName:
        return Json::object({{"session_name", session.name}});
    case CommandID::getSessionPath:
        return Json::object({{"session_path", fileLocation(session.path, true)}});
    case CommandID::getSessionStartTime:
        return Json::object({{"session_start_time", session.start + ".00"}});
    case CommandID::getSessionTimeCodeRate:
        // Dots and spaces are taken out of the rate, so "29.97 Drop" would become
        // "STCR_Fps2997Drop".
        return Json::object({{"current_setting", "STCR_Fps" + replaceAll(replaceAll(session.rate, ".", ""), " ", "")}});
    case CommandID::getEditModeOptions:
        return Json::object({{"edit_mode_options",
                              Json::object({{"link_track_and_edit_selection", session.linkTrackAndEditSelection}})}});
    case CommandID::updateVideo:
        // The position only has to be present as an integer; it isn't stored, as the session is
        // const here.
        if (!request["frame_position"].as<std::int64_t>())
            return invalid("no frame position");
        return Json::object();
    default:
        return failWith(commandError("PT_UnsupportedCommand", "unknown command"));
    }
}

} // namespace qm::standin
