/*
 * Puts layouts and orders into words, reads layouts back from text, and answers lookups on a
 * finished `TabMap`. The lookups by tab build their results from `rows` on each call.
 */
#include "QMCore/session/TabMap.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/RawValue.h"

#include <algorithm>
#include <array>

namespace qm {

std::string_view rawValue(TabLayout layout) {
    switch (layout) {
    case TabLayout::perClip:
        return "clip by clip";
    case TabLayout::perChannel:
        return "clip by clip, one tab per channel (mono mode)";
    case TabLayout::continuous:
        return "continuous file per track";
    case TabLayout::multiInput:
        return "Multi-Input: one tab for several tracks";
    }
    return {};
}

std::optional<TabLayout> tabLayoutFrom(std::string_view text) {
    using enum TabLayout;
    // A new layout must be added to this list too, or its text can't be read back.
    return fromRawValue(std::array{perClip, perChannel, continuous, multiInput}, text);
}

std::string_view rawValue(TabOrder order) {
    return order == TabOrder::trackThenTime ? "track, then time" : "time, then track";
}

std::optional<TabMapRow> TabMap::row(std::int64_t tab) const {
    const TabMapRow* found = firstWhere(rows, [&](const TabMapRow& row) { return row.tab == tab; });
    return found ? std::optional(*found) : std::nullopt;
}

// A single tab says "one clip" only in the clip layouts; one continuous file keeps its layout's
// name.
std::string TabMap::layoutWords() const {
    const bool byClip = layout == TabLayout::perClip || layout == TabLayout::perChannel;
    return std::string(byClip && rows.size() == 1 ? "one clip" : rawValue(layout));
}

// A handle of 24000 and a duration of 48000 give 24000 up to 72000. Should two rows share a tab
// number, the later one wins, as in `tabStarts`.
std::map<std::int64_t, SampleRange> TabMap::clipRegions() const {
    std::map<std::int64_t, SampleRange> regions;
    // A clip shorter than the tolerance can fit with a negative duration.
    for (const TabMapRow& row : rows)
        regions[row.tab] = {handle, saturatingAdd(handle, std::max<std::int64_t>(row.duration, 0))};
    return regions;
}

std::map<std::int64_t, std::int64_t> TabMap::tabStarts() const {
    std::map<std::int64_t, std::int64_t> starts;
    for (const TabMapRow& row : rows)
        starts[row.tab] = row.tabStart;
    return starts;
}

} // namespace qm
