/*
 * Builds the one-line texts that report a send, what Pro Tools told about it, how its tabs were
 * mapped and how they came back. The functions keep no state: they take finished results and
 * return strings, so they can be called in any order. The "Line" functions spell out the figures
 * and join them with " · ", while the "Note" functions cut the same results down to counts and a
 * verdict. Positions are held in samples counted from the session start, which label adds before
 * it asks for timecode.
 */
#include "Quillmar/engine/sends/SendWords.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Counted.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "Quillmar/engine/sends/LinkTrackNotice.h"

#include <fmt/format.h>

namespace qm::SendWords {
namespace {

std::string tabs(std::size_t count) {
    return counted(count, "tab");
}

// The session start is added with a saturating sum, so a position near the integer limit is held
// there instead of wrapping round.
std::string label(const TimecodeMath& math, std::int64_t sample, std::int64_t startSample) {
    return math.labelAtSample(saturatingAdd(sample, startSample), 2);
}

/// "3 [(cross fade) ×1, (fade in) ×2]", of the fades that overlap the selection.
std::string fadeWords(const ProToolsSendRead& read) {
    // The map's order, not that of the tracks, decides how the names are listed, and names that
    // TextLess ranks as equal share one count.
    std::map<std::string, std::int64_t, TextLess> counts;
    std::int64_t total = 0;
    // Touching isn't overlapping: with a selection of 100 to 200, a fade of 50 to 100 is left out
    // and one of 199 to 250 counts.
    for (const auto& trackFades : read.info.fades)
        for (const SessionInfoText::Fade& fade : trackFades)
            if (fade.end > read.inSample && fade.start < read.outSample) {
                ++counts[fade.name];
                ++total;
            }
    const auto entries =
        mapped(counts, [](const auto& each) { return fmt::format("{} ×{}", each.first, each.second); });
    // With no overlapping fade this reads "0 []".
    return fmt::format("{} [{}]", total, join(entries, ", "));
}

template <class Span>
std::string spanWords(const std::vector<Span>& spans) {
    // Positions are printed as stored, in samples, without the session start being added.
    return join(
        mapped(spans, [](const Span& span) { return fmt::format("{} {}–{}", span.name, span.start, span.end); }), ", ");
}

std::string rowWords(const TabMapRow& row, const TimecodeMath& math, std::int64_t startSample) {
    // The bracket stays open until the return, so that the two optional parts can follow the clip:
    // clip "Boom" with fadeExtra 480 and residual 0 ends in "(Boom, fades +480)".
    std::string words = fmt::format("tab {} starts {} ({}", row.tab, label(math, row.tabStart, startSample), row.clip);
    if (row.fadeExtra != 0)
        words += fmt::format(", fades +{}", row.fadeExtra);
    if (row.residual != 0)
        words += fmt::format(", off {}", row.residual);
    return words + ")";
}

std::string verdictWords(const std::optional<LengthVerdict>& verdict) {
    if (!verdict)
        return "no capture to compare";
    if (verdict->isOK())
        return "ok";
    // A verdict that isn't OK is taken to carry `changed`, which is read without a further test;
    // sendBackNote leans on the same rule.
    const LengthVerdict::Changed& changed = *verdict->changed;
    return fmt::format(
        "changed(captured: {}, returned: {}, doubleLength: {}, leadingSilence: {}, likelyCutPasteTrap: {})",
        changed.captured, changed.returned, changed.doubleLength,
        changed.leadingSilence ? fmt::format("Optional({})", *changed.leadingSilence) : "nil",
        changed.likelyCutPasteTrap);
}

} // namespace

std::string sendLine(const ConnectSend& send, EditorKind editor) {
    const auto frames = mapped(send.tabs, [](const TabAudio& tab) { return tab.frames; });
    return fmt::format("SEND · {} · {} tab(s) · frames {} · stamp(s) [{}]", rawValue(editor), send.tabs.size(),
                       fmt::join(frames, " "), fmt::join(send.stamps, ", "));
}

std::string sendNote(const ConnectSend& send, EditorKind editor) {
    return fmt::format("Send · {} to {}", tabs(send.tabs.size()), rawValue(editor));
}

std::string readLine(const ProToolsSendRead& read, const TimecodeMath& math,
                     const std::optional<std::string>& moviesNote) {
    const std::int64_t start = read.startSample(math);
    // The channel count is named when it differs from the clip count: 3 clips on 2 tracks with 6
    // channel parts read "3 clip(s) on 2 track(s) inside (6 channel parts)", while 3 and 3 drop
    // the bracket.
    const ExpectedTabs expected = read.expected();
    const std::optional<MovieFile> movie = read.movie();
    return join(
        {read.proTools ? "PRO TOOLS " + *read.proTools : "PRO TOOLS", read.session.value_or("?"),
         read.tcRate.value_or("?"),
         "session starts " +
             (read.sessionStart ? Timecode::withoutSubframes(*read.sessionStart) : "not read (counted as 00:00:00:00)"),
         fmt::format("selection {} → {}", label(math, read.inSample, start), label(math, read.outSample, start)),
         fmt::format("{} clip(s) on {} track(s) inside{}", expected.perClip, expected.perTrack,
                     expected.perChannel == expected.perClip ? ""
                                                             : fmt::format(" ({} channel parts)", expected.perChannel)),
         fadeWords(read) + " fade row(s)",
         fmt::format("movie {}{}", movie ? movie->posixPath() : "none", moviesNote ? " (" + *moviesNote + ")" : ""),
         LinkTrackNotice::logWords(read.linkTrackAndEditSelection)},
        " · ");
}

std::string mismatchLine(const TabMapMismatch& mismatch, const ProToolsSendRead& read) {
    const PTSelection selection = read.selection();
    std::vector<std::string> tracks;
    // Tracks and fade lists are paired by position, hence the index; a track past the end of the
    // fade lists gets an empty text.
    for (std::size_t index = 0; index < read.info.tracks.size(); ++index) {
        const PTTrack& track = read.info.tracks[index];
        // Clips are narrowed to the selection but fades aren't: the track's whole fade list is
        // printed.
        const auto clips = filtered(track.clips, [&](const PTClip& clip) { return selection.overlaps(clip); });
        tracks.push_back(fmt::format("{}: clips {} · fades {}", track.name, spanWords(clips),
                                     index < read.info.fades.size() ? spanWords(read.info.fades[index]) : ""));
    }
    return fmt::format("MAP failed · {} · tabs [{}] · clip parts [{}] · selection {}–{} · {}", mismatch.why,
                       fmt::join(mismatch.tabFrames, ", "), fmt::join(mismatch.clipParts, ", "), read.inSample,
                       read.outSample, join(tracks, " | "));
}

std::string mapLine(const TabMap& map, const TimecodeMath& math, std::int64_t startSample) {
    const auto rows = mapped(map.rows, [&](const TabMapRow& row) { return rowWords(row, math, startSample); });
    return fmt::format("MAP ok · {} · {} · handle {} · stamp = selection in: {} · {}", map.layoutWords(),
                       rawValue(map.order), map.handle, map.stampIsSelectionIn, join(rows, " · "));
}

std::string mapNote(const TabMap& map, const TimecodeMath& math) {
    // The handle is held in samples and shown in seconds, so 24000 at 48000 samples a second reads
    // "0.500 s"; mapLine prints the sample count itself.
    return fmt::format("Send · {} mapped ({}) · handle {:.3f} s", tabs(map.rows.size()), map.layoutWords(),
                       math.secondsAtSample(map.handle));
}

std::string sendBackLine(const SendBack& back) {
    const auto words = [](const SendBackTab& tab) {
        return fmt::format("tab {}: {} frames, {}", tab.tab, tab.frames, verdictWords(tab.verdict));
    };
    return "SEND-BACK · " + join(mapped(back.tabs, words), " · ");
}

// A trap goes into both lists, and the trap warning wins: with tab 1 OK, tab 2 changed and tab 3 a
// trap, the note names tab 3 alone.
std::string sendBackNote(const SendBack& back) {
    std::vector<std::int64_t> changed;
    std::vector<std::int64_t> traps;
    for (const SendBackTab& tab : back.tabs) {
        // A tab without a capture is passed over like an unchanged one, so "lengths OK" says that
        // no change was found, not that all tabs were compared.
        if (!tab.verdict || tab.verdict->isOK())
            continue;
        changed.push_back(tab.tab);
        if (tab.verdict->changed->likelyCutPasteTrap)
            traps.push_back(tab.tab);
    }
    if (!traps.empty())
        return fmt::format("⚠ Send-back · tab {} came back at double length after silence (RX Cut/Paste trap): return "
                           "it with Replace Clip",
                           fmt::join(traps, ", "));
    return fmt::format("Send-back · {} · {}", tabs(back.tabs.size()),
                       changed.empty() ? "lengths OK"
                                       : fmt::format("length changed on tab {}", fmt::join(changed, ", ")));
}

} // namespace qm::SendWords
