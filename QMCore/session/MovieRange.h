#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Whether a send's clips all miss the movie. `start` and `end` are the movie's, as timecode texts; `fromProTools`
/// is true when Pro Tools' video track placed it.
namespace qm::MovieRange {

enum class Side { before, after, both };
std::string_view rawValue(Side side);

/// A clip, in seconds from the movie's first frame.
struct Region {
    double start = 0;
    double end = 0;
};

/// Absent when a clip overlaps the movie, or there is nothing to judge.
std::optional<Side> side(const std::vector<Region>& regions, double duration);
bool noneInside(const std::vector<Region>& regions, double duration);
std::string notice(Side side, std::string_view start, std::string_view end, bool fromProTools);
std::string menuNote(Side side, std::string_view start, std::string_view end, bool fromProTools);

} // namespace qm::MovieRange

/// Words for a playhead that stands before the movie, or else past its end.
namespace qm::OutsideMovie {

std::string line(bool before, std::string_view start, const std::optional<std::string>& end);
std::string label(bool before);

} // namespace qm::OutsideMovie
