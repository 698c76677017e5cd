/*
 * Words the reason a movie is in use for three readers: the menu, the settings and the log. Each
 * of the three methods passes `reason` to `match` with one branch per alternative, so a new
 * alternative needs a branch in all of them. Menu and settings share `guessWords`, while the log
 * has its own shorter wording and also tells what is known of the video track for a pick or a
 * guess.
 */
#include "QMCore/session/MovieSource.h"

#include "QMCore/support/Unicode.h"
#include "QMCore/support/Variant.h"

#include <fmt/core.h>

namespace qm {

namespace {

// `unknown` adds nothing, so the log doesn't claim anything about the track before Pro Tools' log
// has told of it.
std::string_view logTrackSuffix(TrackClip track) {
    if (track == TrackClip::none)
        return " (no clip on a video track)";
    return track == TrackClip::unnamed ? " (which one is on the video track isn't known)" : "";
}

// Makes the same three-way choice as `logTrackSuffix`, worded for a lone movie.
std::string_view onlyLinkedLogSuffix(TrackClip track) {
    if (track == TrackClip::none)
        return " · in the clip list, no clip on a video track";
    return track == TrackClip::unnamed ? " (the clip on the video track isn't paired with it)" : "";
}

// Fits in front of " of N linked" in `logWords`: a guess by version among 3 with an unknown track
// reads "the newest cut by name of 3 linked".
std::string_view logGuess(MovieGuess by) {
    if (by == MovieGuess::version)
        return "the newest cut by name";
    return by == MovieGuess::newestFile ? "the newest file" : "the first online";
}

} // namespace

std::string MovieSource::menuLine() const {
    return match(
        reason,
        [](const ClipUnderSelection& clip) {
            return fmt::format("Movie: the clip under your selection · {} movies on the video track", clip.movies);
        },
        [](const OnlyLinked& only) -> std::string {
            // `unnamed` and `unknown` read the same here; the log is where they differ.
            return only.track == TrackClip::none ? "Movie: in the clip list, not on a video track"
                                                 : "Movie: the session's only movie";
        },
        [](const Picked& picked) {
            return fmt::format("Movie: your pick of {} in the session · change it under Movie", picked.of);
        },
        [](const Guessed& guessed) {
            // The track remark goes between the guess and the hint. By newest file of 4 with an
            // unnamed clip: "Movie: the newest file of 4 in the session · Pro Tools didn't say
            // which is on the video track · pick another under Movie".
            return fmt::format(
                "Movie: {}{} · pick another under Movie", guessWords(guessed.by, guessed.of),
                guessed.track == TrackClip::unnamed ? " · Pro Tools didn't say which is on the video track" : "");
        },
        [](VideoTrack) -> std::string { return "Movie: on the Pro Tools video track"; },
        [](ChosenFile) -> std::string {
            return "Movie: a file you chose, not the session's · the way back is under Movie";
        });
}

// Full sentences, so a guess gets a capital and a full stop here. Its track state is left out,
// unlike in the menu.
std::string MovieSource::settingsLine() const {
    return match(
        reason,
        [](const ClipUnderSelection& clip) {
            return fmt::format("The clip under your selection ({} movies on the video track).", clip.movies);
        },
        [](const OnlyLinked& only) -> std::string {
            return only.track == TrackClip::none ? "In the clip list, not on a video track."
                                                 : "The session's only movie.";
        },
        [](const Picked& picked) { return fmt::format("Your pick of {} in the session.", picked.of); },
        [](const Guessed& guessed) { return capitalized(guessWords(guessed.by, guessed.of)) + "."; },
        [](VideoTrack) -> std::string { return "On the Pro Tools video track."; },
        [](ChosenFile) -> std::string { return "A file you chose, not the session's."; });
}

std::string MovieSource::logWords() const {
    return match(
        reason,
        [](const ClipUnderSelection& clip) {
            return fmt::format("the clip under the selection ({} movies on the video track)", clip.movies);
        },
        [](const OnlyLinked& only) { return fmt::format("the only one linked{}", onlyLinkedLogSuffix(only.track)); },
        [](const Picked& picked) {
            return fmt::format("picked by the user of {} linked{}", picked.of, logTrackSuffix(picked.track));
        },
        [](const Guessed& guessed) {
            return fmt::format("{} of {} linked{}", logGuess(guessed.by), guessed.of, logTrackSuffix(guessed.track));
        },
        [](VideoTrack) -> std::string { return "the one on the video track"; },
        [](ChosenFile) -> std::string { return "a file chosen by the user, whatever Pro Tools links"; });
}

// Starts in lower case and has no full stop, because `menuLine` puts it in mid-sentence.
std::string MovieSource::guessWords(MovieGuess by, std::int64_t linked) {
    if (by == MovieGuess::version)
        return fmt::format("the newest cut of {} in the session, by name", linked);
    if (by == MovieGuess::newestFile)
        return fmt::format("the newest file of {} in the session", linked);
    return fmt::format("the first of {} in the session", linked);
}

} // namespace qm
