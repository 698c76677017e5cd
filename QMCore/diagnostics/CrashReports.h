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

bool isJson(std::string_view report);

} // namespace qm::CrashReports
