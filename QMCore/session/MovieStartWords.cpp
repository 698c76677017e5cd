/*
 * Chooses fixed texts by the source of a movie's start timecode: a suffix for the menu, and a line
 * on what the own-timecode setting does at present.
 */
#include "QMCore/session/MovieStartWords.h"

namespace qm::MovieStartWords {

using Source = AppSettings::MovieStartSource;

std::string menuSuffix(Source source) {
    switch (source) {
    case Source::proTools:
        return "";
    case Source::lastSeen:
        return " (where Pro Tools last had its clip)";
    case Source::movie:
        return " (the movie's own timecode)";
    case Source::remembered:
        return " (set in Settings)";
    case Source::assumed:
        return " (assumed: no timecode in the file; set it in Settings)";
    }
    // The switch names each source and has no default, so a compiler can warn when a new one is
    // left out.
    return {};
}

std::string ownTimecodeLine(OwnTimecode state) {
    // The order matters: without a timecode in the movie the setting has no effect, so that is
    // said even when it is off.
    if (!state.movieHasTimecode)
        return "This movie has no timecode of its own.";
    if (!state.on)
        return "Off: the start you set below is used.";
    switch (state.source) {
    case Source::proTools:
        return "A fallback. Not in use now: the start is set by the video track.";
    case Source::lastSeen:
        return "A fallback. Not in use now: Pro Tools' last place for the clip comes first.";
    case Source::movie:
        return "In use now.";
    case Source::remembered:
    case Source::assumed:
        return "A fallback, for when Pro Tools doesn't place the movie.";
    }
    return {};
}

} // namespace qm::MovieStartWords
