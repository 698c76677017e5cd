/*
 * Detects that none of a set of clips overlaps the movie and words the result for a notice or the
 * menu. Times count from the movie's start, so the movie spans 0 to `duration`. `side` relies on
 * `noneInside` first and then tells before, after or a mixture; the text builders take that `Side`
 * with start and end already formatted. The last functions word the same situation for a single
 * position.
 */
#include "QMCore/session/MovieRange.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm::MovieRange {

namespace {

std::string whereWords(Side side, std::string_view movie, std::string_view start, std::string_view end) {
    if (side == Side::before)
        return fmt::format("before the start of {} (it starts at {})", movie, start);
    if (side == Side::after)
        return fmt::format("after the end of {} (it ends at {})", movie, end);
    return fmt::format("outside {} (it runs from {} to {})", movie, start, end);
}

std::string menuHead(Side side, std::string_view onTrack, std::string_view start, std::string_view end) {
    if (side == Side::before)
        return fmt::format("Clips before the movie's start{} ({})", onTrack, start);
    if (side == Side::after)
        return fmt::format("Clips after the movie's end{} ({})", onTrack, end);
    return fmt::format("Clips outside the movie{} ({} to {})", onTrack, start, end);
}

} // namespace

std::string_view rawValue(Side side) {
    if (side == Side::before)
        return "before";
    return side == Side::after ? "after" : "both";
}

std::optional<Side> side(const std::vector<Region>& regions, double duration) {
    // This guard also rules out an empty list, for which the first `all_of` below would be true
    // and give `before`.
    if (!noneInside(regions, duration))
        return std::nullopt;
    if (std::ranges::all_of(regions, [](Region region) { return region.end <= 0; }))
        return Side::before;
    if (std::ranges::all_of(regions, [&](Region region) { return region.start >= duration; }))
        return Side::after;
    // Here the regions lie on both sides. With a duration of 100, regions -20 to -10 and 100 to
    // 130 end up here, while -20 to 0 alone is `before`.
    return Side::both;
}

bool noneInside(const std::vector<Region>& regions, double duration) {
    // Both comparisons are strict, so a region that ends at 0 or starts exactly at `duration` only
    // touches the movie and doesn't overlap it.
    const auto overlaps = [&](Region region) { return region.end > 0 && region.start < duration; };
    return !regions.empty() && duration > 0 && std::ranges::none_of(regions, overlaps);
}

std::string notice(Side side, std::string_view start, std::string_view end, bool fromProTools) {
    if (fromProTools)
        return fmt::format("These clips are {}, so there is no picture here.",
                           whereWords(side, "the movie on your video track", start, end));
    return fmt::format(R"(These clips are {}. Check "Starts at" in Quillmar's Settings.)",
                       whereWords(side, "the movie", start, end));
}

std::string menuNote(Side side, std::string_view start, std::string_view end, bool fromProTools) {
    // The track phrase brings its own leading space, so the empty one passed below leaves no
    // double space before the bracket.
    if (fromProTools)
        return menuHead(side, " on the video track", start, end) + ": no picture";
    return menuHead(side, "", start, end) + ": check Starts at in Settings";
}

} // namespace qm::MovieRange

namespace qm::OutsideMovie {

std::string line(bool before, std::string_view start, const std::optional<std::string>& end) {
    // `end` is ignored before the movie, and past it an unknown end just drops the bracketed time.
    if (before)
        return fmt::format("Before the movie's first frame (it starts at {})", start);
    return end ? fmt::format("Past the end of the movie (it ends at {})", *end) : "Past the end of the movie";
}

std::string label(bool before) {
    return before ? "before the movie starts" : "past the end of the movie";
}

} // namespace qm::OutsideMovie
