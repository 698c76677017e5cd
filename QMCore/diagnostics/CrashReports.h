#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Crash reports as macOS writes them: plain text, or a header line and a body in JSON.
namespace qm::CrashReports {

/// The computer's name with which a report's file name may end (`Quillmar_2026-03-14-090503_Als-MacBook-Pro.crash`).
struct Named {
    std::string before;
    std::string computer;
    std::string after;
};
std::optional<Named> computerIn(std::string_view fileName);

/// Whole JSON: a header line and a body, or one object.
bool isJson(std::string_view report);
/// Begun in JSON, whole or not: cut off by the crash that was writing it, or holding an escape JSON doesn't allow.
bool writtenInJson(std::string_view report);
/// A text within a report's string that is JSON of its own, which the report writes escaped once more: whole, or an
/// object begun.
bool isJsonWithin(std::string_view text);

} // namespace qm::CrashReports
