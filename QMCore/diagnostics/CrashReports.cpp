#include "QMCore/diagnostics/CrashReports.h"

#include "QMCore/support/Json.h"
#include "QMCore/support/Regex.h"

namespace qm::CrashReports {

std::optional<Named> computerIn(std::string_view fileName) {
    // The name may hold dots of its own; a report of too much use of something says so before its extension, and a
    // second report of the same second has a counter after the time.
    static const Regex named(R"(^(.*?[_-]\d{4}-\d{2}-\d{2}-\d{6}(?:-\d+)?_)(.+?)((?:\.[a-z]+_resource)?\.[A-Za-z]+)$)");
    const auto found = named.firstMatch(fileName);
    if (!found)
        return std::nullopt;
    return Named{(*found)[1], (*found)[2], (*found)[3]};
}

bool writtenInJson(std::string_view report) {
    const std::size_t start = report.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && report[start] == '{';
}

bool isJsonWithin(std::string_view text) {
    static const Regex begunObject(R"(^\s*\{\s*")");
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos &&
           (begunObject.firstMatch(text) || ((text[start] == '{' || text[start] == '[') && Json::parse(text)));
}

bool isJson(std::string_view report) {
    if (!writtenInJson(report))
        return false;
    const std::size_t start = report.find_first_not_of(" \t\r\n");
    if (Json::parse(report))
        return true;
    const std::size_t headerEnd = report.find('\n', start);
    return headerEnd != std::string_view::npos && Json::parse(report.substr(0, headerEnd)) &&
           Json::parse(report.substr(headerEnd + 1));
}

} // namespace qm::CrashReports
