#pragma once

#include "QMCore/proxies/MovieInfo.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The lines that the ffmpeg program writes while it works.
namespace qm::FFmpegProgress {

/// The movie's length, from the line that begins "Duration: ". A tag of the movie may hold those words too.
std::optional<double> duration(std::string_view line);
/// How far it has come, in seconds.
std::optional<double> outTime(std::string_view line);
bool isComplaint(std::string_view line);
/// The `first` error lines without their addresses, in at most `limit` characters.
std::optional<std::string> complaint(const std::vector<std::string>& lines, std::size_t first, std::size_t limit);
/// Before version 7, ffmpeg ends with 0 although it couldn't finish its file, and with 1 for a full disk. For the line
/// that says so, this gives a status of the kind that later versions end with.
std::optional<int> writeFailureStatus(std::string_view line);

} // namespace qm::FFmpegProgress

/// What the ffmpeg program writes about its input.
namespace qm::FFmpegDescription {

/// Absent without a length.
std::optional<MovieInfo> movieInfo(std::string_view text);

} // namespace qm::FFmpegDescription
