/*
 * Builds the two log summaries of a drive from counters that others have kept; nothing here
 * changes them. Both lines share the locate and play counts, and the one for Pro Tools grows a
 * long tail only when each frame was sent twice.
 */
#include "QMCore/video/DriveWords.h"

#include "QMCore/follow/HistogramWords.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

namespace qm::DriveWords {
namespace {

using HistogramWords::largest;
using HistogramWords::spread;

std::string counts(const VideoSyncDrive& drive) {
    return fmt::format("locates {} · plays {}", drive.locates(), drive.runs());
}

std::string pairsByPace(const ProToolsVideoStats& stats) {
    std::vector<std::string> paces;
    // The test comes before the decrement, so the body sees the last index down to 0 and the
    // unsigned counter ends the loop without wrapping. As paces are stored slowest first, the text
    // runs 21.5, 14, 10.
    for (std::size_t level = stats.pairsAt.size(); level-- > 0;)
        paces.push_back(
            fmt::format("{:g} a second: {}", ProToolsVideo::Twice::paces.at(level), stats.pairsAt.at(level)));
    return join(paces, ", ");
}

// Begins with its own separator because the caller puts it straight after the count of failures,
// where the other strategies put nothing.
std::string pairs(const ProToolsVideoStats& stats) {
    return fmt::format(" · second sends {} · sends after their moment {}, {} ms latest · new frames at {}",
                       stats.seconds, spread(stats.late), largest(stats.late), pairsByPace(stats)) +
           fmt::format(" · the pace stepped down {} time(s), up {}, and left the top pace for a handle {} time(s)",
                       stats.stepsDown, stats.stepsUp, stats.handleSlows) +
           fmt::format(" · fast scrub came on {} time(s) · {} stop(s) inside a play, sending stopped {:.1f} s in all",
                       stats.tips, stats.stops, stats.stopped) +
           fmt::format(" · {} play(s) went on one locate per frame after their stop · the engine dropped {} command(s)",
                       stats.plain, stats.dropped);
}

} // namespace

std::string proToolsVideo(const VideoSyncDrive& drive, ProToolsVideo::Strategy strategy,
                          const ProToolsVideoStats& stats) {
    return fmt::format("{} · playback {} · {} · UpdateVideo sent {}, failed {}{} · answers {}, {} ms slowest",
                       ProToolsVideo::tierLine(drive.rate(), strategy), words(strategy), counts(drive), stats.sent,
                       stats.failed, strategy == ProToolsVideo::Strategy::twice ? pairs(stats) : "",
                       spread(stats.answers), largest(stats.answers));
}

std::string videoSync(const VideoSyncDrive& drive, std::int64_t quartersSent) {
    // The resyncs, nudges and drift come from the follow controller inside the drive, while the
    // quarter frames are counted by the caller.
    const FollowStats& stats = drive.controller().stats();
    return fmt::format("{} · quarter frames {} · hard resyncs {} · rate nudges {} · timecode against the editor while "
                       "playing {}",
                       counts(drive), quartersSent, stats.hardResyncs, stats.rateNudges, spread(stats.drift));
}

} // namespace qm::DriveWords
