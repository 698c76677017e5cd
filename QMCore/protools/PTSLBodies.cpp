/*
 * Writes the JSON bodies of requests to Pro Tools and picks values out of its replies. Texts that
 * come from callers go through one quoting function, which leaves only ASCII. The reply readers
 * accept several shapes of the same value and give an absent result or a default where none fits,
 * so no error comes out of them.
 */
#include "QMCore/protools/PTSLBodies.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm::PTSLBody {
namespace {

std::string escaped(char32_t point) {
    switch (point) {
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    default:
        break;
    }
    const std::uint32_t number = point;
    if (number >= 32 && number <= 126)
        return {static_cast<char>(number)};
    if (number <= 0xFFFF)
        return fmt::format("\\u{:04x}", number);
    const std::uint32_t beyond = number - 0x10000;
    return fmt::format("\\u{:04x}\\u{:04x}", 0xD800 + (beyond >> 10), 0xDC00 + (beyond & 0x3FF));
}

} // namespace

// Built on the first call and kept, so the view stays valid. The text to replace must match
// `sessionInfo` exactly, spaces included; otherwise the body would stay unchanged without notice.
std::string_view sessionInfoBodyOlder() {
    static const std::string body =
        replaceAll(sessionInfo, R"("location_type": "TLType_Samples")", R"("track_offset_options": "Samples")");
    return body;
}

std::string moviesPage(std::int64_t limit) {
    // Doubled braces are literal ones to fmt. The offset is fixed at 0, so this asks for the first
    // `limit` movies.
    return fmt::format(R"({{"file_filters": ["Video_Files"], "pagination_request": {{"limit": {}, "offset": 0}}}})",
                       limit);
}

std::string registerBody(std::string_view company, std::string_view application) {
    // The quotes come from `jsonString`, so the template has none around these values.
    return fmt::format(R"({{"company_name": {}, "application_name": {}}})", jsonString(company),
                       jsonString(application));
}

std::string updateVideo(std::int64_t microseconds) {
    return fmt::format(R"({{"frame_position": {}}})", microseconds);
}

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char32_t point : codePoints(text))
        quoted += escaped(point);
    return quoted + '"';
}

} // namespace qm::PTSLBody

namespace qm::PTSLReply {
namespace {

/// A JSON number without its fraction.
std::optional<std::int64_t> integer(const Json& value) {
    // Tried first because a double can't hold every integer beyond 2^53.
    if (const auto whole = value.as<std::int64_t>())
        return whole;
    const auto number = value.as<double>();
    return number ? checkedInt(*number) : std::nullopt;
}

const Json::Array& fileLocations(const Json& reply) {
    return reply["file_locations"].elements();
}

} // namespace

std::optional<PTSLVersion> version(const Json& reply) {
    const auto number = [&](std::string_view key) {
        // A missing minor or revision counts as 0, so a reply with only version 2023 gives
        // 2023.0.0; a missing major becomes 0 and is refused below.
        return static_cast<std::int32_t>(integer(reply[key]).value_or(0));
    };
    const PTSLVersion reported{number("version"), number("version_minor"), number("version_revision")};
    return reported.major > 0 ? std::optional(reported) : std::nullopt;
}

// Text is tried as an integer, then as a double; a value that isn't text is taken as a plain
// number. Since failure also gives 0, a caller can't tell it from position 0.
std::int64_t sample(const Json& value) {
    const auto text = value.as<std::string>();
    if (!text)
        return integer(value).value_or(0);
    if (const auto whole = parseInt(*text))
        return *whole;
    return checkedInt(parseDouble(*text).value_or(0)).value_or(0);
}

// The option may be a number, where anything but 0 means on, or a boolean; otherwise the result is
// absent.
std::optional<bool> linkTrack(const Json& reply) {
    const Json& option = reply["edit_mode_options"]["link_track_and_edit_selection"];
    if (const auto whole = option.as<std::int64_t>())
        return *whole != 0;
    if (const auto number = option.as<double>())
        return *number != 0;
    return option.as<bool>();
}

std::optional<std::string> sessionPath(const Json& reply) {
    const Json& member = reply["session_path"];
    // The path stands either in an object's "path" or directly as a string. An empty one counts as
    // absent.
    const auto path = (member.isObject() ? member["path"] : member).as<std::string>();
    return path && !path->empty() ? path : std::nullopt;
}

std::optional<std::int64_t> movieTotal(const Json& reply) {
    // The presence of "pagination_response" decides: if it has no total, "stats" isn't tried.
    return integer(reply[reply.has("pagination_response") ? "pagination_response" : "stats"]["total"]);
}

std::int64_t movieCount(const Json& reply) {
    return std::ssize(fileLocations(reply));
}

Json movies(const Json& reply) {
    const Json::Array& entries = fileLocations(reply);
    // One entry that isn't an object empties the whole list, though `movieCount` still counts all
    // entries.
    if (!std::ranges::all_of(entries, &Json::isObject))
        return Json::array();
    return mapped(entries, [](const Json& entry) {
        // A missing path becomes empty and a missing state offline, so no entry is dropped and the
        // order is kept.
        return Json::object({{"path", entry["path"].as<std::string>().value_or("")},
                             {"online", entry["info"]["is_online"].as<bool>().value_or(false)}});
    });
}

} // namespace qm::PTSLReply
