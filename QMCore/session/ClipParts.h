#pragma once

#include "QMCore/session/PTSelection.h"
#include "QMCore/session/SessionInfoText.h"
#include "QMCore/session/TabMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// The pieces of a selection that Pro Tools sends clip by clip.
namespace qm::ClipParts {

/// One clip inside a selection, into which it points.
struct Part {
    std::size_t track = 0;
    const PTClip* clip = nullptr;
    /// Where the audio between the tab's handles should begin, and how long it should be: `head` and `tail` included.
    std::int64_t start = 0;
    std::int64_t dur = 0;
    /// The fade audio expected at each end; none where the selection cuts the clip.
    std::int64_t head = 0;
    std::int64_t tail = 0;
    bool cut = false;
    /// The clips on the other side of those fades, or null.
    const PTClip* headPartner = nullptr;
    const PTClip* tailPartner = nullptr;
};

/// Indices of parts that crossfades join, in time order.
using Group = std::vector<std::size_t>;

/// Track by track, in clip order. `fades` may be empty.
std::vector<Part> of(const PTSelection& selection, const FadeAllowance& fades);
std::vector<Part> sorted(std::vector<Part> parts, TabOrder order);
/// Every part is in exactly one.
std::vector<Group> groups(const std::vector<Part>& parts);

} // namespace qm::ClipParts
