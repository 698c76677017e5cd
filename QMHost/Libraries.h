#pragma once

#include <string>

namespace qm::host {

/// What the other makers' libraries that this process has loaded say of themselves.
struct Libraries {
    std::string ffmpegVersion;
    /// It depends on how FFmpeg was configured: "GPL version 2 or later".
    std::string ffmpegLicense;
    std::string qtVersion;
    std::string sodiumVersion;

    static Libraries inUse();
};

} // namespace qm::host
