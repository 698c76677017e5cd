/*
 * Gives each border tint its fixed color; the plain tint, and a value outside the enumeration, end
 * at the gray of `plain()`.
 */
#include "QMCore/follow/BorderColor.h"

namespace qm {
namespace {

constexpr BorderColor systemGreen{40 / 255.0, 205 / 255.0, 65 / 255.0};
constexpr BorderColor systemRed{1, 59 / 255.0, 48 / 255.0};

} // namespace

BorderColor BorderColor::of(BorderTint tint) {
    switch (tint) {
    case BorderTint::clip:
        return systemGreen;
    case BorderTint::handle:
        return systemRed;
    case BorderTint::plain:
        break;
    }
    return plain();
}

} // namespace qm
