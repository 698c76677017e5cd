/*
 * Cuts the clips of a selection to the selected range, widens them by their fades, orders them,
 * and chains those that crossfade into each other. Each part points at its clip inside the
 * selection, so the selection must outlive the parts and its clip lists must not change meanwhile.
 * Groups hold indices into the very vector they were made from, so sorting has to come before
 * grouping.
 */
#include "QMCore/session/ClipParts.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace qm::ClipParts {

namespace {

Part partOf(const PTSelection& selection, std::size_t track, const PTClip& clip, FadeLengths fades) {
    const bool startCut = clip.start < selection.inSample;
    const bool endCut = clip.end > selection.outSample;
    // An edge cut by the selection gets no fade, as the clip's own edge lies outside. For a
    // selection of 1000–5000 and a clip of 500–3000 with fades of 100 and 200, the head is 0 and
    // the tail 200, so the part starts at 1000 and lasts 2200.
    Part part{.track = track,
              .clip = &clip,
              .head = startCut ? 0 : fades.head,
              .tail = endCut ? 0 : fades.tail,
              .cut = startCut || endCut};
    part.start = saturatingSubtract(std::max(clip.start, selection.inSample), part.head);
    const std::int64_t end = saturatingAdd(std::min(clip.end, selection.outSample), part.tail);
    part.dur = saturatingSubtract(end, part.start);

    const std::vector<PTClip>& clips = selection.tracks[track].clips;
    // The neighbour must meet the widened start, not the clip's own. Requiring an earlier start
    // keeps the clip from being its own partner.
    if (part.head > 0)
        part.headPartner = firstWhere(
            clips, [&](const PTClip& other) { return other.start < clip.start && edgesMeet(other.end, part.start); });
    if (part.tail > 0)
        part.tailPartner =
            firstWhere(clips, [&](const PTClip& other) { return other.end > clip.end && edgesMeet(other.start, end); });
    return part;
}

bool precedes(const Part& a, const Part& b, TabOrder order) {
    // Pairs compare their first member and then the second. Parts equal in both keep their given
    // order, because the sorts here are stable.
    if (order == TabOrder::trackThenTime)
        return std::pair(a.track, a.clip->start) < std::pair(b.track, b.clip->start);
    return std::pair(a.clip->start, a.track) < std::pair(b.clip->start, b.track);
}

/// The part before this one when each is the other's crossfade partner.
std::optional<std::size_t> joinedBefore(const Part& part, const std::vector<Part>& parts) {
    if (!part.headPartner)
        return std::nullopt;
    // The partner may lie outside the selection and so have no part; this part then begins a group
    // of its own.
    const Part* before = firstWhere(parts, [&](const Part& other) {
        return other.track == part.track && other.clip->start == part.headPartner->start &&
               *other.clip == *part.headPartner;
    });
    if (!before || !before->tailPartner || *before->tailPartner != *part.clip)
        return std::nullopt;
    return static_cast<std::size_t>(before - parts.data());
}

} // namespace

std::vector<Part> of(const PTSelection& selection, const FadeAllowance& fades) {
    std::vector<Part> parts;
    for (std::size_t track = 0; track < selection.tracks.size(); ++track)
        for (const PTClip& clip : selection.tracks[track].clips)
            if (selection.overlaps(clip))
                parts.push_back(partOf(selection, track, clip, fades ? fades(track, clip) : FadeLengths{}));
    return parts;
}

std::vector<Part> sorted(std::vector<Part> parts, TabOrder order) {
    std::stable_sort(parts.begin(), parts.end(), [&](const Part& a, const Part& b) { return precedes(a, b, order); });
    return parts;
}

std::vector<Group> groups(const std::vector<Part>& parts) {
    std::vector<std::size_t> indices(parts.size());
    std::iota(indices.begin(), indices.end(), 0);
    // The head partner starts earlier on the same track, so this order places it in a group before
    // its follower is looked at, however the parts themselves are sorted.
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
        return precedes(parts[a], parts[b], TabOrder::trackThenTime);
    });

    std::vector<Group> all;
    for (const std::size_t index : indices) {
        const auto before = joinedBefore(parts[index], parts);
        // Only a group's last part can be continued. If A fades into B and B into C, B joins {A}
        // and C joins {A, B}, giving one group of three.
        if (Group* open =
                before ? firstWhere(all, [&](const Group& group) { return group.back() == before; }) : nullptr)
            open->push_back(index);
        else
            all.push_back({index});
    }
    return all;
}

} // namespace qm::ClipParts
