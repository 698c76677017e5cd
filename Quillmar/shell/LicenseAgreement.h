#pragma once

#include "Quillmar/engine/EngineHost.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::LicenseAgreement {

/// Holds the version that the user last agreed to.
inline constexpr std::string_view acceptedKey = "licenseAgreementAccepted";

struct Line {
    std::string text;
    int points = 12;
    bool bold = false;

    bool operator==(const Line&) const = default;
};

/// The bundle's agreement, in Markdown; absent when it has none, or none in UTF-8.
std::optional<std::string> text(const host::Bundle& bundle, const host::FileSystem& files);
/// What follows "Last updated:", or "1".
std::string version(std::string_view agreement);
/// Headings and bullets; all other Markdown shows as it is written.
std::vector<Line> plain(std::string_view agreement);

/// Asks unless this version has been agreed to. False when the user refuses: the application must quit.
bool ensureAccepted(const EngineHost& services, const std::function<void(std::string_view)>& log);

} // namespace qm::LicenseAgreement
