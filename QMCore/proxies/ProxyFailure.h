#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Why a proxy job ended without a proxy, in the job's own words.
namespace qm::ProxyFailure {

inline constexpr const char* stopped = "stopped";
inline constexpr const char* stoppedForRoom = "stopped: the disk dropped under 5 GB free";
inline constexpr const char* notMoved = "the finished proxy couldn't be moved into place";

/// `problem` is what ProxyCache::roomProblem said.
std::string noRoom(std::string_view problem);
std::string ffmpegExit(int status);

/// The error number of a failure that was the folder's fault rather than the movie's.
std::optional<int> folderError(std::string_view failure);

/// A job's failure text as the user reads it.
std::string words(std::string_view failure);

} // namespace qm::ProxyFailure
