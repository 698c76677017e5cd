/*
 * Settles colour matrices in two steps: a picture's own from its tag, or its size where the tag
 * says nothing, and from that the proxy's.
 */
#include "QMHost/PictureColours.h"

namespace qm::host {

ColourMatrix matrixOfSize(Size size) {
    // One side over the limit is enough: 720 × 576 gives smpte170m, 1024 × 576 gives bt709.
    return size.width > 768 || size.height > 576 ? ColourMatrix::bt709 : ColourMatrix::smpte170m;
}

ColourMatrix pictureMatrix(ColourMatrix tag, bool rgb, Size size) {
    if (rgb || tag == ColourMatrix::rgb)
        return ColourMatrix::rgb;
    constexpr auto reserved = static_cast<ColourMatrix>(3);
    if (tag == ColourMatrix::unspecified || tag == reserved)
        return matrixOfSize(size);
    return tag;
}

ColourMatrix proxyMatrix(ColourMatrix picture, Size proxy) {
    switch (picture) {
    case ColourMatrix::rgb:
        return matrixOfSize(proxy);
    case ColourMatrix::bt470bg:
    case ColourMatrix::smpte170m:
        return ColourMatrix::smpte170m;
    case ColourMatrix::bt2020:
        return ColourMatrix::bt2020;
    default:
        return ColourMatrix::bt709;
    }
}

} // namespace qm::host
