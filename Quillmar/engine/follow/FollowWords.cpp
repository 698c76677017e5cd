/*
 * Turns the facts, counts and events of a follow into text for the event log and the reads trace.
 * The functions keep no state and write nothing themselves: callers hand in the values and get
 * strings back. The trace's header is put together from a line each for the poll rates, the movie
 * and the tabs, followed by fixed words on the columns, which have to be kept in step with what
 * the trace records. point() also serves the button events in ReadsRecorder, so a change to its
 * form shows there and in the scroll events.
 */
#include "Quillmar/engine/follow/FollowWords.h"

#include "QMCore/follow/HistogramWords.h"
#include "QMCore/model/PollPolicy.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "Quillmar/engine/movie/MovieStart.h"

#include <fmt/core.h>

namespace qm::FollowWords {
namespace {

// The rates are read from the editor's PollPolicy, so a change of policy shows here by itself. The
// pointer's rate is added for SpectraLayers alone; for other editors the insert is empty and the
// sentence closes up around it.
std::string ratesLine(EditorKind editor) {
    const PollPolicy policy = PollPolicy::forEditor(editor);
    const std::string drags =
        editor != EditorKind::spectraLayers
            ? ""
            : fmt::format("; the picture at {:.0f} Hz from the pointer during a drag (max_read_ms 0 = the last reading "
                          "reused)",
                          policy.pointerHz);
    return fmt::format("reads: {:.0f} Hz while moving, {:.0f} Hz still (editor in front), {:.0f} Hz behind{}; a line "
                       "only when the reading or the commands change",
                       policy.activeHz, policy.idleHz, policy.backgroundHz, drags);
}

// An absent length reads "unknown", so it can't be taken for a movie of 0 s. The session's flags
// follow its nominal rate, as in "session 30 pulled drop at 48000 Hz", where the last number is
// the sample rate.
std::string movieLine(const TraceFacts& facts, const TimecodeMath& tc) {
    return fmt::format("movie starts {} ({}) · {:.3f} s · length {} · session {}{}{} at {} Hz",
                       facts.movieStart.timecode, MovieStart::words(facts.movieStart.source), facts.movieStartSeconds,
                       facts.movieLength ? fmt::format("{:.3f} s", *facts.movieLength) : "unknown", tc.rate.nominal,
                       tc.rate.pulled ? " pulled" : "", tc.rate.dropFrame ? " drop" : "", tc.sampleRate);
}

std::string tabsLine(const MappedSend& send) {
    const auto words = [&](const auto& entry) {
        std::string tab = fmt::format("{}: {:.3f}", entry.first, send.seconds(entry.second));
        // A tab without a region still gets its start, as in "Dialog: 3600.000"; with one it reads
        // "Dialog: 3600.000 [2.000–7.500]". All three go through send.seconds(), so they share one
        // unit.
        if (const auto region = send.region(entry.first))
            tab += fmt::format(" [{:.3f}–{:.3f}]", send.seconds(region->start), send.seconds(region->end));
        return tab;
    };
    return "tabs (start in s, the clip inside the tab in s): " + join(mapped(send.tabStarts, words), " · ");
}

// Shared by the log line and the trace event for a click, so that a missing prediction looks the
// same in both.
std::string predicted(const SpectrogramDrag::Check& check) {
    return check.predicted ? fmt::format("{:.3f}", *check.predicted) : "-";
}

} // namespace

std::vector<std::string> readsHeader(const TraceFacts& facts, const MappedSend& send) {
    // The start is in UTC, with offset 0 matching the fixed "+0000", while the trace file's name
    // uses local time. The two can therefore differ by the time zone.
    return {facts.versions + " · started " + CivilTime::of(facts.started, 0).format("yyyy-MM-dd HH:mm:ss +0000"),
            ratesLine(facts.editor),
            movieLine(facts, send.tc),
            tabsLine(send),
            "clock / sel_start / sel_end: seconds from the tab's start, as the editor shows them · player_t: movie "
            "seconds · t: seconds since the follow started",
            "pointer_t: SpectraLayers, the time under the pointer during a drag, from where the pointer is in the "
            "display (fit to window, checked at each release) · follow: what the picture followed during a drag, a "
            "selection edge (RX) or the pointer (SpectraLayers); blank: the clock",
            "click check: an event line at each SpectraLayers click that moved its playhead, the time predicted at the "
            "click vs its playhead 0.4 s later (drags' releases are never checked) (the display's frame is in the "
            "event log)",
            "front: the editor is in front · button: macOS's pressed mouse buttons (1 = left) · mouse_x/y: the pointer "
            "while a button is held, screen points from the main display's top-left (as window frames)"};
}

// Summary holds the stats by reference, so they must outlive this call.
std::string summaryLine(const Summary& summary) {
    const FollowStats& stats = summary.stats;
    std::string line = fmt::format(
        "SUMMARY · plays {} · seeks {} · hard resyncs {} · outside the picture {} · rate nudges {} · drift while "
        "playing {} · seek ≤ {} ms median, {} ms slowest · {}",
        stats.plays, stats.seeks, stats.hardResyncs, stats.outsidePicture, stats.rateNudges,
        HistogramWords::spread(stats.drift), HistogramWords::percentile(stats.seekTime, 0.5),
        HistogramWords::largest(stats.seekTime), summary.drags);
    // The count of misreads is left out for other editors, where a 0 could pass for a measurement.
    if (summary.editor == EditorKind::rx)
        line += fmt::format(" · clock misreads skipped {}", stats.misreadsSkipped);
    // The "1 s" is fixed text; the limit itself is blipSeconds in Readability.cpp, so the two have
    // to change together.
    line += fmt::format(" · reading gaps under 1 s {}", summary.blips);
    if (summary.blips > 0)
        line += fmt::format(" (longest {:.2f} s)", summary.longestBlip);
    return line + " · this app " + summary.process;
}

std::string clickLine(const SpectrogramDrag::Check& check, bool trusted) {
    return fmt::format("SpectraLayers · click on \"{}\" at x {:.0f}: predicted {}, playhead {:.3f} · {}", check.tab,
                       check.x, predicted(check), check.playhead,
                       trusted ? "drags there follow the pointer again"
                               : "drags there not followed until a click matches");
}

std::string clickEvent(const SpectrogramDrag::Check& check) {
    // The difference is signed: predicted 12.500 against a playhead at 12.480 gives "+20 ms", a
    // prediction too late. Without a prediction there is nothing to subtract, and "no axis" takes
    // its place.
    return fmt::format(
        "click check · x {:.0f} · predicted {} · playhead {:.3f} · {}", check.x, predicted(check), check.playhead,
        check.predicted ? fmt::format("{:+.0f} ms", (*check.predicted - check.playhead) * 1000) : "no axis");
}

std::string scrollEvent(const host::ScrollEvent& event, TopLeftPoint pointer, std::string_view tab) {
    // Any kind other than wheel is worded as a pinch, so a new kind of event needs a branch of its
    // own here.
    const std::string gesture =
        event.kind == host::ScrollEvent::Kind::wheel
            ? fmt::format("wheel Δx {:.1f} Δy {:.1f}{}", event.deltaX, event.deltaY, event.precise ? " (trackpad)" : "")
            : fmt::format("pinch {:.3f}", event.magnification);
    const std::string keys = fmt::format("{}{}{}{}", event.command ? "⌘" : "", event.option ? "⌥" : "",
                                         event.control ? "⌃" : "", event.shift ? "⇧" : "");
    // The blank before the keys depends on a key being held: "pinch 0.050 ⌘ · pointer 120,45", but
    // "pinch 0.050 · pointer 120,45".
    return fmt::format("{}{}{} · pointer {} · tab {}", gesture, keys.empty() ? "" : " ", keys, point(pointer), tab);
}

std::string point(TopLeftPoint point) {
    return fmt::format("{},{}", saturatingInt(point.x), saturatingInt(point.y));
}

} // namespace qm::FollowWords
