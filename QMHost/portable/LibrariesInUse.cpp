/*
 * Asks the linked FFmpeg, Qt and libsodium for their version and licence strings at run time.
 */
#include "QMHost/Libraries.h"

#include <QtGlobal>

#include <sodium.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace qm::host {

Libraries Libraries::inUse() {
    return {.ffmpegVersion = av_version_info(),
            .ffmpegLicense = avcodec_license(),
            .qtVersion = qVersion(),
            .sodiumVersion = sodium_version_string()};
}

} // namespace qm::host
