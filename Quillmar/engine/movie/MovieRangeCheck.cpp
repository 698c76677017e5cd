/*
 * Compares the clips of the send with the span of the movie and, when none falls inside, puts a
 * notice on the picture and a note in the menu. The notice held by the content doubles as the
 * memory of what was said: the same text isn't said twice, and without one there is nothing to
 * take back.
 */
#include "Quillmar/engine/movie/MovieRangeCheck.h"

#include "QMCore/session/MovieRange.h"
#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

namespace qm {
namespace {

std::string_view words(MovieRange::Side side) {
    if (side == MovieRange::Side::both)
        return "no sent clip falls inside it";
    return side == MovieRange::Side::before ? "every sent clip is before its start"
                                            : "every sent clip is after its end";
}

// Gives the clips in seconds from the movie's start: with the movie at 3600 s, a clip from 3610 to
// 3620 s becomes 10 to 20. Tabs without a region are left out, and the additions saturate instead
// of overflowing.
std::vector<MovieRange::Region> clipsInMovie(const MappedSend& mapped, double movieStart) {
    std::vector<MovieRange::Region> clips;
    for (const auto& [tab, tabStart] : mapped.tabStarts)
        if (const auto region = mapped.region(tab))
            clips.push_back({.start = mapped.seconds(saturatingAdd(tabStart, region->start)) - movieStart,
                             .end = mapped.seconds(saturatingAdd(tabStart, region->end)) - movieStart});
    return clips;
}

} // namespace

void MovieRangeCheck::checkMovieRange() {
    const auto length = movie.seconds();
    if (!length || mapped.tabStarts.empty())
        return;
    const auto side = MovieRange::side(clipsInMovie(mapped, start.movieStartSeconds()), *length);
    if (!side) {
        noteInside();
        return;
    }
    const auto [begins, source] = start.movieStartChoice();
    // endLabel is empty only when the length is unknown, which the first test has ruled out.
    const std::string ends = *start.endLabel();
    const bool fromProTools = source == AppSettings::MovieStartSource::proTools;
    const std::string notice = MovieRange::notice(*side, begins, ends, fromProTools);
    if (notice == content.rangeNotice())
        return;
    content.setRangeNotice(notice);
    rangeMenuNote = MovieRange::menuNote(*side, begins, ends, fromProTools);
    context.log(
        fmt::format("MOVIE range · {} (the movie starts {}{}, ends {}, {:.1f} s long): {} · said on the picture",
                    words(*side), begins, fromProTools ? " on the video track" : "", ends, *length,
                    fromProTools ? "the picture stays black" : "check the movie start"));
    context.status.setLastNote(rangeMenuNote);
}

void MovieRangeCheck::noteInside() {
    if (!content.rangeNotice())
        return;
    // Another note may have taken its place since, and that one must stay. The comparison comes
    // before forget, which clears rangeMenuNote.
    if (context.status.lastNote() == rangeMenuNote)
        context.status.setLastNote(std::nullopt);
    forget();
    context.log(fmt::format("MOVIE range · the sent clips are inside the movie now (starts {})",
                            start.movieStartChoice().timecode));
    context.status.changed();
}

void MovieRangeCheck::forget() {
    rangeMenuNote.reset();
    content.setRangeNotice(std::nullopt);
}

} // namespace qm
