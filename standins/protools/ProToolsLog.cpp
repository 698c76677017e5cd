/*
 * Turns what happens to a session into lines of a text file. Each event has a method that phrases
 * it, with shared helpers for the rate, a linked movie and the playlist, and all of them write
 * through line(), which adds the time. Most of the work is in changed(), which compares two states
 * of a session and reports the differences; opening a session uses it too, with a nearly blank
 * state as the earlier one.
 */
#include "standins/protools/ProToolsLog.h"

#include "QMCore/session/MovieFile.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "standins/protools/SessionTime.h"

#include <fmt/core.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace qm::standin {

Result<ProToolsLog> ProToolsLog::create(host::FileSystem& files, const host::Clock& clock, const Path& home) {
    const Path folder = home / "Library/Logs/Avid";
    // The milliseconds give two launches within one second different names.
    const std::string name = "Pro_Tools_" + clock.local(clock.now()).format("yyyy_MM_dd_HH_mm_ss_SSS") + ".txt";
    auto file = files.makeFolders(folder).and_then(
        [&] { return files.openForWriting(folder / name, host::FileSystem::Existing::keep); });
    if (!file)
        return failWith(file.error());
    ProToolsLog log(std::move(*file), clock);
    log.line("Launching");
    return log;
}

ProToolsLog::ProToolsLog(std::unique_ptr<host::WritableFile> file, const host::Clock& clock)
    : file(std::move(file)), clock(clock), launched(clock.uptime()) {}

// With a launch at uptime 100 and a call at 105.25, the line starts with "5.250000,".
void ProToolsLog::line(std::string_view text) {
    // Like any log, it lets a full disk pass.
    std::ignore = file->append(fmt::format("{:.6f},00103,0033: {}\n", clock.uptime() - launched, text));
}

void ProToolsLog::opened(const ProToolsSession& session) {
    rate(session);
    line(fmt::format("Performing TCommand: TODocCommand - \"{}.ptx\"", session.name));
    // Compared with a session that has nothing but the same rate, the movies and the video track
    // count as new and get logged. The rate is filled in because it was logged above and would
    // otherwise appear twice.
    changed({.rate = session.rate}, session);
}

void ProToolsLog::changed(const ProToolsSession& before, const ProToolsSession& after) {
    if (after.rate != before.rate)
        rate(after);
    // Movies are matched by path, so one that merely went offline isn't linked again, and one that
    // was removed leaves no line. Links come before the playlist that uses them.
    for (const ProToolsSession::Movie& movie : after.movies)
        if (!firstWhere(before.movies, [&](const auto& known) { return known.path == movie.path; }))
            link(movie, after.rate);
    const auto path = [](const ProToolsSession::Movie& movie) { return movie.path; };
    const bool otherMovies = mapped(after.movies, path) != mapped(before.movies, path);
    // Clips refer to movies by their place in the list, so a changed list can alter what an
    // unchanged track plays: if movies A and B swap places, a clip of movie 0 now shows B. A track
    // that was just emptied still sends a playlist, with no segments.
    if (after.videoTrack != before.videoTrack || (otherMovies && !after.videoTrack.empty()))
        playlist(after);
}

void ProToolsLog::closed(const ProToolsSession& session) {
    line(fmt::format("Closing session: {}.ptx", session.name));
}

void ProToolsLog::videoTrackDeleted() {
    line("Progress: Deleting Tracks");
    line("SLnk_Messenger::UME_LoadPlaylist mobID: 0");
}

void ProToolsLog::looped(const ProToolsSession& session) {
    line("ClientQ::Give: SetLoopPlay");
    playlist(session);
}

void ProToolsLog::rate(const ProToolsSession& session) {
    line(fmt::format("Timecode Rate: {} Frame", session.rate));
}

void ProToolsLog::link(const ProToolsSession::Movie& movie, std::string_view sessionRate) {
    line("UME_RequestLinkFileSource path: " + MovieFile{.path = movie.path}.posixPath());
    // The movie's own rate if it has one, else the session's, and only its first word.
    line(fmt::format("SendInfoForMob: editRate:{} tcStart:{} len:{}",
                     split(movie.rate.value_or(std::string(sessionRate)), " ").front(), movie.start, movie.length));
}

void ProToolsLog::playlist(const ProToolsSession& session) {
    // A segment counts from 00:00:00:00, like a movie's own start, and a region from the session start.
    const std::int64_t sessionStart = startFrame(session);
    line("ClientQ::Give: UME_StartOfPlaylist");
    // The frame, counted from the session start, up to which the playlist is filled. With a
    // session start of 86400 and clips at 0 to 100 and from 150, the gap becomes a filler with
    // tcStart 86500 and duration 50. A clip that starts before this point gets no filler, and the
    // maximum below keeps a short overlapping clip from moving it back.
    std::int64_t filledTo = 0;
    for (const ProToolsSession::VideoClip& clip : session.videoTrack) {
        if (clip.start > filledTo) {
            line("Playlist Segment: MobID: FILLER");
            line(fmt::format("Playlist Segment: tcStart: {} duration: {}", sessionStart + filledTo,
                             clip.start - filledTo));
        }
        // Hashing the session's name with the path gives a movie the same ID in each playlist of a
        // run, without storing any. The clip's index must lie within the session's movies.
        const std::size_t mob = std::hash<std::string>()(session.name + session.movies[clip.movie].path);
        line(fmt::format("UpdateVideoPlayList Sending entire region regionStart={} duration={} startframe={}",
                         clip.start, clip.duration, clip.offset));
        line(fmt::format("Playlist Segment: MobID: {:016x}", mob));
        line(fmt::format("Playlist Segment: tcStart: {} duration: {}", sessionStart + clip.start, clip.duration));
        line(fmt::format("Playlist Segment: fileOffset: {}", clip.offset));
        filledTo = std::max(filledTo, clip.start + clip.duration);
    }
    line("Sending: UME_EndOfPlaylist");
}

} // namespace qm::standin
