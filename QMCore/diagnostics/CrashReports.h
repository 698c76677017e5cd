#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Crash reports as macOS writes them: plain text, or a header line and a body in JSON.
namespace qm::CrashReports {

/// The computer's name with which a report's file name may end (`Quillmar_2026-03-14-090503_Als-MacBook-Pro.crash`).
struct Named {
    std::string before;
    std::string computer;
    std::string after;
};
std::optional<Named> computerIn(std::string_view fileName);

bool isJson(std::string_view report);

/// A stretch of a report, in JSON or in text.
struct Part {
    std::string_view text;
    bool inJson = false;
};
/// One object, or a header line in JSON followed by the report in JSON or, as macOS wrote it before, in text. What is
/// begun in JSON counts as JSON also where it doesn't parse: cut off by the crash that was writing it, or holding an
/// escape that JSON doesn't allow.
std::vector<Part> parts(std::string_view report);
/// A text within a report's string that is JSON of its own, which the report writes escaped once more: whole, or an
/// object or an array of objects begun.
bool isJsonWithin(std::string_view text);

} // namespace qm::CrashReports
