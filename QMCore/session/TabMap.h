#pragma once

#include "QMCore/support/Result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// How the editor's tabs carry the clips.
enum class TabLayout { perClip, perChannel, continuous, multiInput };
std::string_view rawValue(TabLayout layout);
std::optional<TabLayout> tabLayoutFrom(std::string_view text);

/// The order in which clips are paired with tabs.
enum class TabOrder { trackThenTime, timeThenTrack };
std::string_view rawValue(TabOrder order);

/// Half-open.
struct SampleRange {
    std::int64_t start = 0;
    std::int64_t end = 0;

    bool contains(std::int64_t sample) const { return sample >= start && sample < end; }
    bool operator==(const SampleRange&) const = default;
};

/// One tab on the session's timeline: `tabStart` + the map's handle + `fadeHead` = `clipStart`.
struct TabMapRow {
    std::int64_t tab = 0;
    std::string track = {};
    std::string clip = {};
    /// Where the clip's own audio begins inside the selection.
    std::int64_t clipStart = 0;
    /// The session sample that the tab's first sample stands for.
    std::int64_t tabStart = 0;
    /// The samples between the handles, fade audio included.
    std::int64_t duration = 0;
    bool cutBySelection = false;
    /// How much longer the tab is than expected, before fade audio was shared out.
    std::int64_t residual = 0;
    /// The fade audio in `duration`, and the part of it that lies before `clipStart`.
    std::int64_t fadeExtra = 0;
    std::int64_t fadeHead = 0;

    bool operator==(const TabMapRow&) const = default;
};

/// Which Pro Tools clip each of the editor's tabs holds, and where.
struct TabMap {
    TabOrder order = TabOrder::trackThenTime;
    /// The extra samples that every tab holds before and after its clip.
    std::int64_t handle = 0;
    /// By ascending tab number.
    std::vector<TabMapRow> rows = {};
    bool stampIsSelectionIn = false;
    /// The tabs' distinct time stamps, ascending.
    std::vector<std::uint64_t> stamps = {};
    std::int64_t tolerance = 0;
    TabLayout layout = TabLayout::perClip;

    std::optional<TabMapRow> row(std::int64_t tab) const;
    std::string layoutWords() const;
    /// For each tab, its samples between the handles, counted from its first.
    std::map<std::int64_t, SampleRange> clipRegions() const;
    std::map<std::int64_t, std::int64_t> tabStarts() const;

    bool operator==(const TabMap&) const = default;
};

/// Why no pairing fits, with the lengths on both sides.
struct TabMapMismatch {
    std::string why;
    std::vector<std::int64_t> tabFrames = {};
    std::vector<std::int64_t> clipParts = {};

    bool operator==(const TabMapMismatch&) const = default;
};

using TabMapResult = Result<TabMap, TabMapMismatch>;

} // namespace qm
