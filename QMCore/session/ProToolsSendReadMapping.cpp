/*
 * Finds which layout explains the lengths of the tabs. `map` tries the layouts in turn with two
 * mappers, a strict one and one that allows for fades and half a frame, and keeps every fit.
 * `likeliest` then chooses among the fits, and when there are none `mismatchWords` explains the
 * failure. The order of the attempts matters, since the first fit wins when no handle stands out.
 */
#include "QMCore/session/ProToolsSendRead.h"
#include "QMCore/session/TabMapper.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Counted.h"
#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

using Tabs = TabMapper::Tabs;

// Rounded up to whole samples: at 25 frames a second and 48000 samples a second, a frame is 1920
// samples and the result 960. A missing or unrecognized rate counts as 23.976.
std::int64_t halfFrame(const ProToolsSendRead& read) {
    const auto rate = read.tcRate ? FrameRate::fromPTSL(*read.tcRate) : std::nullopt;
    const TimecodeMath math(rate.value_or(FrameRate::fps23976), read.info.sampleRate);
    return saturatingInt(std::ceil(math.samplesPerFrame() * 0.5));
}

bool hasMultiChannelTrack(const SessionInfoText& info) {
    for (std::size_t track = 0; track < info.tracks.size(); ++track)
        if (info.channels(track) > 1)
            return true;
    return false;
}

// A channel count of 0 means it wasn't read, and passes as mono.
bool allMono(const Tabs& tabs) {
    return std::ranges::all_of(tabs, [](const auto& tab) { return tab.second.channels <= 1; });
}

/// People set handles in round lengths, so a whole number of hundredths of a second is the better sign of a true fit.
const TabMap& likeliest(const std::vector<TabMap>& maps, std::optional<std::int64_t> preferredHandle,
                        std::int64_t sampleRate) {
    // An absent preference equals no handle, so the choice then goes on to the round lengths.
    if (const TabMap* preferred = firstWhere(maps, [&](const TabMap& map) { return map.handle == preferredHandle; }))
        return *preferred;
    // 441 samples at 44100. The lower bound of 1 keeps the remainder below from dividing by zero
    // at rates under 100. A handle of 0 counts as round.
    const std::int64_t hundredth = std::max<std::int64_t>(sampleRate / 100, 1);
    const TabMap* round = firstWhere(maps, [&](const TabMap& map) { return map.handle % hundredth == 0; });
    return round ? *round : maps.front();
}

std::string mismatchWords(const ProToolsSendRead& read, const Tabs& tabs) {
    const ExpectedTabs expected = read.expected();
    std::string why = fmt::format("{} vs {} on {} in the selection; the lengths don't pair with one handle "
                                  "(clip by clip{}, or one continuous file per track)",
                                  counted(std::ssize(tabs), "tab"), counted(expected.perClip, "clip"),
                                  counted(expected.perTrack, "track"),
                                  hasMultiChannelTrack(read.info) ? ", one tab per channel" : "");
    // One tab for two or more tracks suggests Multi-Input, so the channel counts are worth
    // telling.
    if (tabs.size() == 1 && expected.perTrack >= 2) {
        const std::int64_t channels = tabs.begin()->second.channels;
        why += fmt::format("; Multi-Input needs one tab of {} channels, this one has {}", expected.trackChannels,
                           channels == 0 ? "an unread number" : fmt::format("{}", channels));
    }
    return why;
}

} // namespace

TabMapResult ProToolsSendRead::map(const Tabs& tabs, std::int64_t tolerance,
                                   std::optional<std::int64_t> preferredHandle) const {
    const TabMapper plain{.tolerance = tolerance};
    // Without fades this mapper is used only for continuous files, so clip by clip then keeps the
    // caller's tolerance.
    const TabMapper wide{.tolerance = std::max(tolerance, halfFrame(*this)),
                         .fades = info.hasFades() ? info.fadeAllowance() : nullptr,
                         .preferredHandle = preferredHandle};
    std::vector<TabMap> kept;
    const auto keep = [&](TabMapResult result, TabLayout layout) {
        if (result)
            kept.emplace_back(std::move(*result)).layout = layout;
    };

    const PTSelection whole = selection();
    // Mapped before the others but kept after the fit with fades, which thus comes first in
    // `kept`. Its error is needed again at the end.
    const TabMapResult withoutFades = plain.map(whole, tabs);
    if (wide.fades)
        keep(wide.map(whole, tabs), TabLayout::perClip);
    keep(withoutFades, TabLayout::perClip);

    // A tab with several channels rules this layout out, and without a multi-channel track the
    // split would equal `whole`.
    if (hasMultiChannelTrack(info) && allMono(tabs)) {
        const PerChannelSelection split = perChannelSelection();
        if (wide.fades) {
            TabMapper byChannel = wide;
            // The mapper counts the split tracks, but fades are stored by original track, so the
            // index is translated. With `from` {0, 0, 1}, split track 2 looks up the fades of
            // track 1.
            byChannel.fades = [&](std::size_t track, const PTClip& clip) {
                return wide.fades(split.from[track], clip);
            };
            keep(byChannel.map(split.selection, tabs), TabLayout::perChannel);
        }
        keep(plain.map(split.selection, tabs), TabLayout::perChannel);
    }

    for (const bool toClips : {false, true})
        keep(wide.mapContinuous(whole, tabs, toClips), TabLayout::continuous);
    keep(plain.mapMultiInput(whole, tabs, [this](std::size_t track) { return info.channels(track); }),
         TabLayout::multiInput);

    if (!kept.empty())
        return likeliest(kept, preferredHandle, info.sampleRate);
    // There is an error to read here: had the plain mapping succeeded, `kept` wouldn't be empty.
    // Its lengths stay and only the words are replaced.
    TabMapMismatch mismatch = withoutFades.error();
    mismatch.why = mismatchWords(*this, tabs);
    return failWith(std::move(mismatch));
}

} // namespace qm
