#pragma once

#include "QMCore/proxies/MovieInfo.h"
#include "QMPlatform/proxies/ProxyServices.h"

#include <functional>
#include <optional>
#include <string>

/// Reads a movie's facts without ever holding up the main queue, from which it is called and on which it answers:
/// once, and never inside the call.
namespace qm::MovieInfoProbe {

using Done = std::function<void(std::optional<MovieInfo>)>;

/// A drive that doesn't answer in these seconds gives no facts.
inline constexpr double systemLimit = 10;
inline constexpr double ffmpegLimit = 20;

void askSystem(const ProxyServices& services, const Path& movie, Done done);
void askFFmpeg(const ProxyServices& services, const Path& movie, const Path& ffmpeg, Done done);

/// The text of the track's first timecode; absent when the track is damaged.
std::optional<std::string> timecode(const host::TimecodeTrack& track);
std::optional<Size> pictureSize(const host::PictureTrack& track);

} // namespace qm::MovieInfoProbe
