#pragma once

#include "QMCore/model/BorderTint.h"

namespace qm {

/// In sRGB, each part from 0 to 1.
struct BorderColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    static BorderColor of(BorderTint tint);
    static constexpr BorderColor plain() { return {0.3, 0.3, 0.3}; }

    bool operator==(const BorderColor&) const = default;
};

} // namespace qm
