#pragma once

#include <optional>

namespace qm {

/// The picture's border shows whether the playhead is in the clip or in its handles.
enum class BorderTint { plain, clip, handle };

/// While that isn't known, the last tint stays.
constexpr BorderTint nextBorderTint(bool handlesBorder, std::optional<bool> inClip, BorderTint last) {
    if (!handlesBorder)
        return BorderTint::plain;
    if (!inClip)
        return last;
    return *inClip ? BorderTint::clip : BorderTint::handle;
}

} // namespace qm
