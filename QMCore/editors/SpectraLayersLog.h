#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// SpectraLayers' log, and what it tells of transfers. Its lines carry a local time of day and no date, so each
/// question's `since` is in seconds since midnight (CivilTime::secondsOfDay).
namespace qm::SpectraLayersLog {

struct Line {
    double secondsOfDay = 0;
    std::string text;

    bool operator==(const Line&) const = default;
};

/// Through SpectraLayers 12's one file: a Bridge: Edit is an edit, a Bridge: Send a merge.
struct Transfers {
    std::int64_t edits = 0;
    std::int64_t merges = 0;

    bool operator==(const Transfers&) const = default;
};

/// Counts of tabs.
struct Progress {
    std::int64_t requested = 0;
    std::int64_t read = 0;

    bool operator==(const Progress&) const = default;
};

/// "12:00:01.250", two more fields, and the text.
std::optional<Line> parse(std::string_view line);
std::vector<Line> lines(std::string_view text);

bool batchLoaded(const std::vector<Line>& lines, double since);
Transfers dataTransfers(const std::vector<Line>& lines, double since);
/// Whether an edit command came from Pro Tools.
bool pulledByProTools(const std::vector<Line>& lines, double since);
Progress progress(const std::vector<Line>& lines, double since);

} // namespace qm::SpectraLayersLog
