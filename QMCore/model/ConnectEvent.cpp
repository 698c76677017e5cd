/*
 * Gathers a send's tabs with their distinct stamps, indexes them by tab number, and compares a
 * returned length with the one sent.
 */
#include "QMCore/model/ConnectEvent.h"

#include "QMCore/support/WideInt.h"

#include <set>
#include <utility>

namespace qm {

ConnectSend ConnectSend::of(std::vector<TabAudio> tabs) {
    std::set<std::uint64_t> stamps;
    for (const TabAudio& tab : tabs)
        if (tab.stamp)
            stamps.insert(*tab.stamp);
    return {.tabs = std::move(tabs), .stamps = {stamps.begin(), stamps.end()}};
}

std::map<std::int64_t, TabCapture> ConnectSend::captures() const {
    std::map<std::int64_t, TabCapture> captured;
    // If a tab number is repeated, the later entry replaces the earlier one.
    for (const TabAudio& tab : tabs)
        captured[tab.tab] = {.frames = tab.frames, .stamp = tab.stamp, .channels = tab.channels};
    return captured;
}

LengthVerdict LengthVerdict::check(std::int64_t captured, std::int64_t returned,
                                   std::optional<std::int64_t> leadingSilence) {
    if (returned == captured)
        return {};
    // For 48000 captured frames the slack is 48, so 96040 returned, 40 over double, still counts
    // as doubled. `WideInt` keeps the doubling of a huge length from overflowing.
    const std::int64_t slack = std::max<std::int64_t>(captured / 1000, 1);
    const WideInt offDouble = returned - 2 * WideInt{captured};
    const bool doubled = captured > 0 && offDouble >= -slack && offDouble <= slack;
    return {Changed{.captured = captured,
                    .returned = returned,
                    .doubleLength = doubled,
                    .leadingSilence = leadingSilence,
                    .likelyCutPasteTrap = doubled && leadingSilence.value_or(0) >= captured / 2}};
}

} // namespace qm
