/*
 * Compares the tabs that have come with the counts expected for each layout, to tell whether a
 * send is complete.
 */
#include "QMCore/model/ExpectedTabs.h"

#include <algorithm>

namespace qm {

bool ExpectedTabs::completeNow(std::int64_t count, bool anyWide) const {
    // With perClip 2 and perChannel 4, two tabs are enough if one is wide; otherwise it takes
    // four.
    return !anyCount && count >= (anyWide ? perClip : std::max(perClip, perChannel));
}

bool ExpectedTabs::completeWhenQuiet(std::int64_t count) const {
    return count >= 1 && (anyCount || count == perClip || count == perChannel || count == perTrack);
}

bool ExpectedTabs::completeAsMultiInput(const std::vector<std::int64_t>& tabChannels) const {
    return !anyCount && perTrack >= 2 && tabChannels.size() == 1 && tabChannels.front() > 0 &&
           tabChannels.front() == trackChannels;
}

} // namespace qm
