/*
 * Pairs a send's tabs with the clips read from Pro Tools and keeps the resulting positions for
 * lookups by tab number. attempt() is const and only proposes a mapping; take() stores one,
 * together with the handle that the next attempt() prefers. Both convert through tc, so its rate
 * has to be set before either is called.
 */
#include "Quillmar/engine/sends/MappedSend.h"

#include "QMCore/editors/AcousticaCaptures.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

namespace qm {
namespace {

/// The samples by which a tab's length may miss its clip's.
constexpr std::int64_t tolerance = 240;
/// Pro Tools' usual handle.
constexpr std::int64_t usualHandleSeconds = 2;

std::string acousticaLine(const AcousticaCaptures::Candidate& candidate) {
    std::string line = "Acoustica · tab audio read as " + candidate.label;
    for (const auto& [tab, capture] : candidate.captures)
        line += fmt::format(" · tab {}: {} ch, {} frames", tab, capture.channels, capture.frames);
    return line;
}

} // namespace

MappedSend::Attempt MappedSend::attempt(const ConnectSend& send, EditorKind editor,
                                        const ProToolsSendRead& read) const {
    // Before any mapping has been taken, the preferred handle is two seconds, which is 2 × 48000 =
    // 96000 samples at 48 kHz.
    const std::int64_t preferred = lastHandle.value_or(saturatingMultiply(usualHandleSeconds, tc.sampleRate));
    Attempt attempt{read.map(send.captures(), tolerance, preferred)};
    if (editor != EditorKind::acoustica)
        return attempt;
    for (const AcousticaCaptures::Candidate& candidate : AcousticaCaptures::candidates(send.tabs, read)) {
        // The first candidate that fits wins. If none does, the result is the last candidate's
        // failure, and the tabs and log line stay empty.
        attempt.result = read.map(candidate.captures, tolerance, preferred);
        if (!attempt.result)
            continue;
        for (const TabAudio& tab : send.tabs)
            if (const auto capture = lookUp(candidate.captures, tab.tab))
                attempt.acousticaTabs.emplace(tab.tab, AcousticaTab{seconds(capture->frames), tab.file});
        attempt.acousticaLine = acousticaLine(candidate);
        break;
    }
    return attempt;
}

void MappedSend::take(const TabMap& map, const ConnectSend& send, std::int64_t startSample) {
    forgetTabs();
    sessionStartSeconds = seconds(startSample);
    // With a startSample of 1000000, a tab that starts at 96000 is stored as 1096000. The sum
    // saturates instead of overflowing.
    for (const auto& [tab, tabStart] : map.tabStarts())
        tabStarts[tab] = saturatingAdd(tabStart, startSample);
    tabRegions = map.clipRegions();
    lastHandle = map.handle;
    for (const TabAudio& tab : send.tabs) {
        compositeFrames.emplace(tab.tab, tab.frames);
        // The length goes by the tab's own rate, not tc's: 441000 frames at 44100 Hz give 10 s. A
        // tab without a rate gets no entry, which also avoids a division by zero.
        if (tab.sampleRate > 0)
            tabSeconds.emplace(tab.tab, static_cast<double>(tab.frames) / static_cast<double>(tab.sampleRate));
    }
}

void MappedSend::forgetTabs() {
    tabStarts.clear();
    tabRegions.clear();
    tabSeconds.clear();
    compositeFrames.clear();
}

std::optional<double> MappedSend::tabStartSeconds(std::optional<std::int64_t> tab) const {
    const auto start = tab ? lookUp(tabStarts, *tab) : std::nullopt;
    return start ? std::optional(seconds(*start)) : std::nullopt;
}

std::optional<SampleRange> MappedSend::region(std::optional<std::int64_t> tab) const {
    return tab ? lookUp(tabRegions, *tab) : std::nullopt;
}

} // namespace qm
