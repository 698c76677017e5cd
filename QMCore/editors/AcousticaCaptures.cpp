/*
 * Infers frames and channels for a send's files from their byte counts. `candidates` derives four
 * channel layouts, two from the Pro Tools selection and two uniform, and `reading` tests each
 * against the bytes of the tabs. A layout that fails for one tab is dropped as a whole.
 */
#include "QMCore/editors/AcousticaCaptures.h"

#include "QMCore/editors/AcousticaFile.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"

#include <algorithm>

namespace qm::AcousticaCaptures {
namespace {

using Channels = std::vector<std::int64_t>;

std::optional<Candidate> reading(const std::vector<TabAudio>& tabs, const Channels& channels, const char* label) {
    Candidate candidate{.label = label};
    for (std::size_t index = 0; index < tabs.size(); ++index) {
        const TabAudio& tab = tabs[index];
        const std::int64_t bytesPerFrame = saturatingMultiply(AcousticaFile::bytesPerSample, channels[index]);
        // Stereo takes 8 bytes per frame, so 800 bytes give 100 frames, while 804 bytes rule the
        // layout out. A channel count of 0 is turned down before it can become a divisor.
        if (tab.bytes <= 0 || bytesPerFrame <= 0 || tab.bytes % bytesPerFrame != 0)
            return std::nullopt;
        candidate.captures[tab.tab] = {.frames = tab.bytes / bytesPerFrame, .channels = channels[index]};
        candidate.channels[tab.tab] = channels[index];
    }
    return candidate;
}

} // namespace

std::vector<Candidate> candidates(std::vector<TabAudio> tabs, const ProToolsSendRead& read) {
    // Layouts are matched to tabs by position, so the tabs must be in number order first.
    std::ranges::stable_sort(tabs, {}, &TabAudio::tab);
    Channels perClip;
    Channels perTrack;
    for (const PTSelection::TrackEntry& entry : read.selection().trackEntries()) {
        // A stereo track with three clips adds 2, 2, 2 here but a single 2 to `perTrack`.
        perClip.insert(perClip.end(), entry.clips.size(), read.info.channels(entry.track));
        perTrack.push_back(read.info.channels(entry.track));
    }
    const std::pair<Channels, const char*> layouts[] = {{perClip, "each tab as its track's channels"},
                                                        {perTrack, "one tab per track, as its channels"},
                                                        {Channels(tabs.size(), 1), "all mono"},
                                                        {Channels(tabs.size(), 2), "all stereo"}};
    std::vector<Channels> tried;
    std::vector<Candidate> found;
    for (const auto& [channels, label] : layouts) {
        // Different rules can give the same numbers, as when all the tracks are mono. The first
        // label then stands, so the order of `layouts` is also the ranking.
        if (channels.size() != tabs.size() || holds(tried, channels))
            continue;
        tried.push_back(channels);
        if (auto candidate = reading(tabs, channels, label))
            found.push_back(std::move(*candidate));
    }
    return found;
}

} // namespace qm::AcousticaCaptures
