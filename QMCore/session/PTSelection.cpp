/*
 * Gathers the overlapping clips track by track; an entry's index refers to `tracks`, so tracks
 * without such clips leave gaps in the numbering.
 */
#include "QMCore/session/PTSelection.h"

#include "QMCore/support/Collections.h"

namespace qm {

std::vector<PTSelection::TrackEntry> PTSelection::trackEntries() const {
    std::vector<TrackEntry> entries;
    for (std::size_t track = 0; track < tracks.size(); ++track) {
        auto inside = filtered(tracks[track].clips, [this](const PTClip& clip) { return overlaps(clip); });
        if (!inside.empty())
            entries.push_back({track, std::move(inside)});
    }
    return entries;
}

} // namespace qm
