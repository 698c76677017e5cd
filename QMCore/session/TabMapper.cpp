/*
 * Finds the handle that explains why tabs are longer than the clips, tracks or selection they
 * hold, and turns it into rows with timeline positions. All three mappings subtract the expected
 * length from a tab's frames, halve the extra into a handle and refuse the map when the rest
 * doesn't fit. The mapping by clip also tries several orders and handles through Pairing, and
 * shares out fades between neighbours. Tabs are matched by position, so their ascending numbers
 * must line up with the order of the parts or tracks. Each successful map passes through stamped
 * last.
 */
#include "QMCore/session/TabMapper.h"

#include "QMCore/session/ClipParts.h"
#include "QMCore/session/FadeSharing.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <algorithm>
#include <set>

namespace qm {

namespace {

using ClipParts::Group;
using ClipParts::Part;
using Lengths = std::vector<std::int64_t>;
using Tabs = TabMapper::Tabs;
using TrackEntry = PTSelection::TrackEntry;

/// Two months at 192 kHz. Nothing longer is a real send, and the sums of anything shorter can't overflow.
constexpr std::int64_t sampleLimit = std::int64_t{1} << 40;

bool isPlausible(std::int64_t samples) {
    return samples > -sampleLimit && samples < sampleLimit;
}

// Checked before any Pairing exists, since its sums and differences use plain arithmetic.
bool isPlausiblePart(const Part& part) {
    return isPlausible(part.start) && isPlausible(part.dur) && isPlausible(part.head) && isPlausible(part.tail);
}

Lengths framesOf(const Tabs& tabs) {
    return mapped(tabs, [](const auto& tab) -> std::int64_t { return tab.second.frames; });
}

/// The upper of two middle elements.
std::optional<std::int64_t> median(Lengths lengths) {
    if (lengths.empty())
        return std::nullopt;
    // Sorts its own copy, so the caller's lengths stay in tab order. Of 9600 and 9700 it returns
    // 9700.
    std::ranges::sort(lengths);
    return lengths[lengths.size() / 2];
}

/// The handle that a tab's extra length holds twice; an odd sample is left over.
std::optional<std::int64_t> handleIn(std::int64_t extra) {
    // An extra of 9601 gives a handle of 4800. A negative extra means that the tab is shorter than
    // what it should hold, so there is no handle.
    return extra >= 0 && isPlausible(extra) ? std::optional(extra / 2) : std::nullopt;
}

/// Completes a map with what the tabs' time stamps say.
TabMap stamped(TabMap map, const PTSelection& selection, const Tabs& tabs) {
    std::set<std::uint64_t> distinct;
    for (const auto& [number, tab] : tabs)
        if (tab.stamp)
            distinct.insert(*tab.stamp);
    map.stamps.assign(distinct.begin(), distinct.end());
    // Stamps are unsigned, so a negative in point counts as 0 here and can't wrap to a huge
    // number.
    const auto inPoint = static_cast<std::uint64_t>(std::max<std::int64_t>(selection.inSample, 0));
    // True only when the tabs have exactly one distinct stamp and it is the in point. Tabs without
    // a stamp don't count against it.
    map.stampIsSelectionIn = map.stamps == std::vector{inPoint};
    return map;
}

/// Tabs and as many parts, paired in order.
class Pairing {
public:
    // The parts must be moved in before the groups are made from them, which the order of the
    // members below ensures. The tabs are held by reference and must outlive the pairing.
    Pairing(std::vector<Part> inOrder, const Tabs& tabs)
        : tabs(tabs), parts(std::move(inOrder)), groups(ClipParts::groups(parts)), extras(framesOf(tabs)) {
        // Needs as many tabs as parts, which map checks first. A tab of 100000 frames on a part of
        // 90400 leaves an extra of 9600, or a handle of 4800.
        for (std::size_t index = 0; index < parts.size(); ++index)
            extras[index] -= parts[index].dur;
    }

    /// The handles worth trying, best first. The surest witnesses are tabs that share no fade with another clip.
    Lengths handleCandidates(std::optional<std::int64_t> preferred) const {
        Lengths loneExtras;
        Lengths meanExtras;
        for (const Group& group : groups) {
            // A fade at the group's edge is shared with a clip outside it, so the group's sum
            // can't tell how much of that fade its tabs hold.
            if (headFree(group) || tailFree(group))
                continue;
            std::int64_t sum = 0;
            for (const std::size_t index : group)
                sum += extras[index];
            // Averaging evens out a fade that was split unequally inside the group: extras of 9700
            // and 9500 give 9600, although neither tab shows it alone.
            meanExtras.push_back(sum / std::ssize(group));
            if (group.size() == 1)
                loneExtras.push_back(sum);
        }
        // A preferred handle is doubled to compare as an extra like the others. One too large to
        // double is dropped.
        const auto preferredExtra = preferred ? checkedMultiply(*preferred, 2) : std::nullopt;
        Lengths handles;
        // The order is the ranking, since map takes the first handle that solves. The median of
        // all extras comes last, as it includes the groups skipped above. Repeats are left out to
        // save solving twice.
        for (const auto& extra : {median(loneExtras), preferredExtra, median(meanExtras), median(extras)})
            if (const auto handle = extra ? handleIn(*extra) : std::nullopt; handle && !holds(handles, *handle))
                handles.push_back(*handle);
        return handles;
    }

    /// The fade audio that each tab holds before and after its clip, when this handle fits all of them.
    std::optional<std::vector<FadeLengths>> solve(std::int64_t handle, std::int64_t tolerance) const {
        std::vector<FadeLengths> held(parts.size());
        for (const Group& group : groups) {
            const auto link = [&](std::size_t index) {
                const Part& part = parts[index];
                // The total is the fade audio left in the tab once both handles and the clip's
                // inside are taken off. With 100000 frames, a part of 90400, fades of 300 and 500
                // and a handle of 4700, the residual is 200 and the total 1000.
                return FadeChain::Link{{part.head, part.tail}, residual(index, handle) + part.head + part.tail};
            };
            // One group that can't share its fades within the tolerance rules out the handle for
            // the whole pairing.
            const auto shares = shareFades({mapped(group, link), headFree(group), tailFree(group)}, tolerance);
            if (!shares)
                return std::nullopt;
            // Shares are in the group's order, while held is indexed by part, as rows expects.
            for (std::size_t position = 0; position < group.size(); ++position)
                held[group[position]] = (*shares)[position];
        }
        return held;
    }

    std::vector<TabMapRow> rows(const PTSelection& selection, std::int64_t handle,
                                const std::vector<FadeLengths>& held) const {
        std::vector<TabMapRow> all;
        for (const auto& [number, tab] : tabs) {
            // The rows so far count the tabs passed, which makes this the index of the part paired
            // with this tab.
            const std::size_t index = all.size();
            const Part& part = parts[index];
            // Positions are reckoned from the end of the fade-in, because the tab may hold a
            // different share of it than the part. A part at 50000 with a head of 300, a held head
            // of 400 and a handle of 4800 has its clip at 50300 and its tab at 45100.
            const std::int64_t insideStart = part.start + part.head;
            const std::int64_t fadeExtra = held[index].head + held[index].tail;
            all.push_back({.tab = number,
                           .track = selection.tracks[part.track].name,
                           .clip = part.clip->name,
                           .clipStart = insideStart,
                           .tabStart = insideStart - held[index].head - handle,
                           .duration = part.dur - part.head - part.tail + fadeExtra,
                           .cutBySelection = part.cut,
                           .residual = residual(index, handle),
                           .fadeExtra = fadeExtra,
                           .fadeHead = held[index].head});
        }
        return all;
    }

private:
    bool headFree(const Group& group) const { return parts[group.front()].headPartner != nullptr; }
    bool tailFree(const Group& group) const { return parts[group.back()].tailPartner != nullptr; }
    // What the handle leaves unexplained, before fades are shared; it may be negative.
    std::int64_t residual(std::size_t index, std::int64_t handle) const { return extras[index] - 2 * handle; }

    const Tabs& tabs;
    std::vector<Part> parts;
    std::vector<Group> groups;
    /// How much longer each tab is than its part: two handles, if the pairing is right.
    Lengths extras;
};

/// From a track's first clip to its last, with their fades, inside the selection.
SampleRange clipSpan(const PTSelection& selection, const TrackEntry& entry, const FadeAllowance& fades) {
    // Starting from the opposite ends lets the first clip replace both values.
    std::int64_t earliest = selection.outSample;
    std::int64_t latest = selection.inSample;
    for (const PTClip& clip : entry.clips) {
        const FadeLengths lengths = fades ? fades(entry.track, clip) : FadeLengths{};
        earliest = std::min(earliest, saturatingSubtract(clip.start, lengths.head));
        latest = std::max(latest, saturatingAdd(clip.end, lengths.tail));
    }
    // Fades may reach past the selection, so the span is cut back to it.
    return {std::max(earliest, selection.inSample), std::min(latest, selection.outSample)};
}

/// The row of a tab that holds a stretch of the timeline as it is.
TabMapRow spanRow(const Tabs::value_type& tab, SampleRange span, std::int64_t handle) {
    const std::int64_t duration = saturatingSubtract(span.end, span.start);
    // Doubling the handle can't overflow, as handleIn only halves extras below the sample limit. A
    // tab of 58000 frames on a span of 48000 with a handle of 5000 leaves a residual of 0.
    return {.tab = tab.first,
            .clipStart = span.start,
            .tabStart = saturatingSubtract(span.start, handle),
            .duration = duration,
            .residual = saturatingSubtract(saturatingSubtract(tab.second.frames, duration), 2 * handle)};
}

std::string continuousClipWords(const std::vector<PTClip>& clips) {
    if (clips.size() == 1)
        return clips.front().name;
    return fmt::format("{} … {} ({} clips)", clips.front().name, clips.back().name, clips.size());
}

std::string multiInputClipWords(const std::vector<TrackEntry>& entries) {
    std::size_t clips = 0;
    for (const TrackEntry& entry : entries)
        clips += entry.clips.size();
    // As many clips as tracks is taken as one on each, which relies on every entry having a clip.
    // Only then are the names listed.
    if (clips != entries.size())
        return fmt::format("{} clips on {} tracks", clips, entries.size());
    return join(mapped(entries, [](const TrackEntry& entry) { return entry.clips.front().name; }), " + ");
}

} // namespace

TabMapResult TabMapper::map(const PTSelection& selection, const Tabs& tabs) const {
    const std::vector<Part> parts = ClipParts::of(selection, fades);
    const Lengths tabFrames = framesOf(tabs);
    // Carries the lengths of both sides, so that the caller can show why they didn't pair.
    const auto mismatch = [&] {
        return failWith(TabMapMismatch{
            fmt::format("{} tabs vs {} clips in the selection, or the lengths don't pair with one handle", tabs.size(),
                        parts.size()),
            tabFrames, mapped(parts, [](const Part& part) { return part.dur; })});
    };
    if (parts.empty() || parts.size() != tabs.size() || !isPlausible(tolerance) ||
        !std::ranges::all_of(parts, isPlausiblePart) || !std::ranges::all_of(tabFrames, isPlausible))
        return mismatch();

    // The first order and handle that solve win, so the sequence of orders decides when several
    // would fit.
    for (const TabOrder order : orders) {
        const Pairing pairing(ClipParts::sorted(parts, order), tabs);
        for (const std::int64_t handle : pairing.handleCandidates(preferredHandle))
            if (const auto held = pairing.solve(handle, tolerance))
                return stamped({.order = order,
                                .handle = handle,
                                .rows = pairing.rows(selection, handle, *held),
                                .tolerance = tolerance},
                               selection, tabs);
    }
    return mismatch();
}

TabMapResult TabMapper::mapContinuous(const PTSelection& selection, const Tabs& tabs, bool toClips) const {
    const std::vector<TrackEntry> entries = selection.trackEntries();
    if (tabs.empty() || entries.size() != tabs.size())
        return failWith(
            TabMapMismatch{fmt::format("{} tabs vs {} tracks with clips in the selection", tabs.size(), entries.size()),
                           framesOf(tabs)});

    const auto spans = mapped(entries, [&](const TrackEntry& entry) {
        return toClips ? clipSpan(selection, entry, fades) : SampleRange{selection.inSample, selection.outSample};
    });
    const Lengths lengths = mapped(spans, [](SampleRange span) { return saturatingSubtract(span.end, span.start); });
    Lengths extras = framesOf(tabs);
    // Both lists have one length per tab, in the same order, thanks to the size check above.
    std::ranges::transform(extras, lengths, extras.begin(), saturatingSubtract);

    // The tabs aren't empty here, so the median has a value. It may still yield no handle.
    const auto handle = handleIn(median(extras).value());
    // May only run once the handle is known to exist; the test below asks that first. Extras of
    // 9600, 9601 and 9700 give a handle of 4800, and with a tolerance of 10 the last one fails,
    // being 100 off.
    const auto fits = [&](std::int64_t extra) {
        return isPlausible(extra) && std::abs(extra - 2 * *handle) <= tolerance;
    };
    if (!handle || !std::ranges::all_of(extras, fits))
        return failWith(TabMapMismatch{"continuous: the lengths don't pair with one handle", framesOf(tabs), lengths});

    TabMap map{.handle = *handle, .tolerance = tolerance, .layout = TabLayout::continuous};
    for (const auto& tab : tabs) {
        // Taken before the row is added, so that the tab, its span and its track entry share one
        // index.
        const std::size_t index = map.rows.size();
        TabMapRow& row = map.rows.emplace_back(spanRow(tab, spans[index], *handle));
        row.track = selection.tracks[entries[index].track].name;
        row.clip = continuousClipWords(entries[index].clips);
    }
    return stamped(std::move(map), selection, tabs);
}

TabMapResult TabMapper::mapMultiInput(const PTSelection& selection, const Tabs& tabs,
                                      const std::function<std::int64_t(std::size_t track)>& channels) const {
    const std::vector<TrackEntry> entries = selection.trackEntries();
    const std::int64_t length = saturatingSubtract(selection.outSample, selection.inSample);
    const auto mismatch = [&](const std::string& why) {
        return failWith(TabMapMismatch{"Multi-Input: " + why, framesOf(tabs), {length}});
    };
    if (tabs.size() != 1 || entries.size() < 2)
        return mismatch(
            fmt::format("{} tabs for {} tracks (one tab for two or more tracks)", tabs.size(), entries.size()));

    const TabCapture& tab = tabs.begin()->second;
    std::int64_t channelSum = 0;
    for (const TrackEntry& entry : entries)
        channelSum += channels(entry.track);
    // A channel count of 0 stands for one that wasn't read and never matches. Two stereo tracks
    // and a mono one need a tab of 5 channels.
    if (tab.channels <= 0 || tab.channels != channelSum)
        return mismatch(fmt::format("the tab has {} channels, the {} tracks {}",
                                    tab.channels == 0 ? "an unread number of" : fmt::format("{}", tab.channels),
                                    entries.size(), channelSum));

    const std::int64_t extra = saturatingSubtract(tab.frames, length);
    const auto handle = handleIn(extra);
    // Halving leaves 0 or 1, so with a tolerance of 0 an odd extra is refused. With a single tab
    // there is no second length to confirm the handle.
    if (!handle || extra - 2 * *handle > tolerance)
        return mismatch("the tab is shorter than the selection");

    TabMapRow row = spanRow(*tabs.begin(), {selection.inSample, selection.outSample}, *handle);
    row.track =
        join(mapped(entries, [&](const TrackEntry& entry) { return selection.tracks[entry.track].name; }), " + ");
    row.clip = multiInputClipWords(entries);
    return stamped({.handle = *handle, .rows = {row}, .tolerance = tolerance, .layout = TabLayout::multiInput},
                   selection, tabs);
}

} // namespace qm
