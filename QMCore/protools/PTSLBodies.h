#pragma once

#include "QMCore/protools/PTSLVersion.h"
#include "QMCore/support/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The JSON bodies of our requests, written byte for byte as Pro Tools is known to take them.
namespace qm::PTSLBody {

inline constexpr std::string_view empty = "{}";
inline constexpr std::string_view selection = R"({"location_type": "TLType_Samples"})";
inline constexpr std::string_view selectionOlder = R"({"time_scale": "Samples"})";
inline constexpr std::string_view sessionInfo =
    R"({"include_file_list": false, "include_clip_list": false, "include_markers": false, )"
    R"("include_plugin_list": false, "include_track_edls": true, "show_sub_frames": false, )"
    R"("include_user_timestamps": false, "track_list_type": "SelectedTracksOnly", )"
    R"("fade_handling_type": "ShowCrossfades", "location_type": "TLType_Samples", )"
    R"("text_as_file_format": "TextEdit", "output_type": "ESI_String"})";
inline constexpr std::string_view movies = R"({"file_filters": ["Video_Files"]})";

std::string_view sessionInfoBodyOlder();
std::string moviesPage(std::int64_t limit);
std::string registerBody(std::string_view company, std::string_view application);
std::string updateVideo(std::int64_t microseconds);

/// The text as a JSON string of ASCII alone.
std::string jsonString(std::string_view text);

} // namespace qm::PTSLBody

/// What we take from the JSON bodies of Pro Tools' answers. NaN and what doesn't fit count as no number.
namespace qm::PTSLReply {

/// Absent unless the major version is above 0.
std::optional<PTSLVersion> version(const Json& reply);
/// A position, which Pro Tools sends as a string of digits; 0 for what is no number.
std::int64_t sample(const Json& value);
std::optional<bool> linkTrack(const Json& reply);
std::optional<std::string> sessionPath(const Json& reply);

/// How many movies there are in all, when a page says so.
std::optional<std::int64_t> movieTotal(const Json& reply);
std::int64_t movieCount(const Json& reply);
/// An array of objects with "path" and "online".
Json movies(const Json& reply);

} // namespace qm::PTSLReply
