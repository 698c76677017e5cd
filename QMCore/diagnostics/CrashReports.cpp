#include "QMCore/diagnostics/CrashReports.h"

#include "QMCore/support/Json.h"
#include "QMCore/support/Regex.h"

#include <algorithm>

namespace qm::CrashReports {
namespace {

constexpr std::string_view blanks = " \t\r\n";

} // namespace

std::optional<Named> computerIn(std::string_view fileName) {
    // The name may hold dots of its own; a report of too much use of something says so before its extension, and a
    // second report of the same second has a counter after the time.
    static const Regex named(R"(^(.*?[_-]\d{4}-\d{2}-\d{2}-\d{6}(?:-\d+)?_)(.+?)((?:\.[a-z]+_resource)?\.[A-Za-z]+)$)");
    const auto found = named.firstMatch(fileName);
    if (!found)
        return std::nullopt;
    return Named{(*found)[1], (*found)[2], (*found)[3]};
}

bool isJsonWithin(std::string_view text) {
    const std::size_t start = text.find_first_not_of(blanks);
    if (start == std::string_view::npos || (text[start] != '{' && text[start] != '['))
        return false;
    // An object begun, or an array of them.
    const std::size_t next = text.find_first_not_of(blanks, start + 1);
    const char begun = next == std::string_view::npos ? '\0' : text[next];
    return (text[start] == '{' && begun == '"') || (text[start] == '[' && begun == '{') || Json::parse(text);
}

bool isJson(std::string_view report) {
    return std::ranges::all_of(parts(report), [](const Part& part) { return part.inJson && Json::parse(part.text); });
}

std::vector<Part> parts(std::string_view report) {
    const auto begunInJson = [](std::string_view text) {
        const std::size_t start = text.find_first_not_of(blanks);
        return start != std::string_view::npos && text[start] == '{';
    };
    const std::size_t headerEnd = report.find('\n', report.find_first_not_of(blanks));
    if (headerEnd == std::string_view::npos || !begunInJson(report) || Json::parse(report) ||
        !Json::parse(report.substr(0, headerEnd)))
        return {{report, begunInJson(report)}};
    const std::string_view body = report.substr(headerEnd + 1);
    return {{report.substr(0, headerEnd + 1), true}, {body, begunInJson(body)}};
}

} // namespace qm::CrashReports
