#pragma once

#include "QMCore/video/ProToolsVideoStats.h"
#include "QMCore/video/VideoSyncDrive.h"

#include <cstdint>
#include <string>

/// The figures that the log gets when an outside player is no longer driven.
namespace qm::DriveWords {

std::string proToolsVideo(const VideoSyncDrive& drive, ProToolsVideo::Strategy strategy,
                          const ProToolsVideoStats& stats);
std::string videoSync(const VideoSyncDrive& drive, std::int64_t quartersSent);

} // namespace qm::DriveWords
