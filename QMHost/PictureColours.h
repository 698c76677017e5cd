#pragma once

#include "QMCore/support/Geometry.h"

#include <optional>

/// How a picture's colours are coded, and in what a proxy codes them. Both proxy makers follow these rules.
namespace qm::host {

/// A matrix by its number in ISO/IEC 23091-2, which FFmpeg's are too.
enum class ColourMatrix : int {
    rgb = 0,
    bt709 = 1,
    unspecified = 2,
    fcc = 4,
    bt470bg = 5,
    smpte170m = 6,
    smpte240m = 7,
    bt2020 = 9
};

/// That of a picture that doesn't say: BT.709 for high definition, BT.601 below.
ColourMatrix matrixOfSize(Size size);

/// RGB for RGB pixels, whatever the tag says; otherwise as tagged, or by the size for an untagged picture.
ColourMatrix pictureMatrix(ColourMatrix tag, bool rgb, Size size);

/// The matrix in which a proxy of this size codes a picture's colours, and which its frames name, since players
/// guess an untagged picture's matrix from its size, and that changes. It is the picture's own where ProRes has it,
/// which spares a conversion; RGB takes the one of the proxy's size.
ColourMatrix proxyMatrix(ColourMatrix picture, Size proxy);

} // namespace qm::host
