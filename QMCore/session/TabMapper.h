#pragma once

#include "QMCore/model/ConnectEvent.h"
#include "QMCore/session/PTSelection.h"
#include "QMCore/session/SessionInfoText.h"
#include "QMCore/session/TabMap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qm {

/// Pairs the editor's tabs, of which little more than the lengths is known, with a selection's clips. Every layout
/// rests on Pro Tools adding one handle to both ends of every tab.
struct TabMapper {
    /// By tab number.
    using Tabs = std::map<std::int64_t, TabCapture>;

    /// The samples by which each share of a fade may differ from its expected length.
    std::int64_t tolerance = 0;
    /// Empty for a mapping without fades.
    FadeAllowance fades = nullptr;
    std::vector<TabOrder> orders = {TabOrder::trackThenTime, TabOrder::timeThenTrack};
    std::optional<std::int64_t> preferredHandle = std::nullopt;

    /// One tab per clip.
    TabMapResult map(const PTSelection& selection, const Tabs& tabs) const;
    /// One tab per track, spanning its clips or else the whole selection.
    TabMapResult mapContinuous(const PTSelection& selection, const Tabs& tabs, bool toClips) const;
    /// One tab whose channels are those of two or more tracks.
    TabMapResult mapMultiInput(const PTSelection& selection, const Tabs& tabs,
                               const std::function<std::int64_t(std::size_t track)>& channels) const;
};

} // namespace qm
