#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Why a proxy job ended without a proxy, in the job's own words.
namespace qm::ProxyFailure {

inline constexpr const char* stopped = "stopped";
inline constexpr const char* stoppedForRoom = "stopped: the disk dropped under 5 GB free";
inline constexpr const char* notMoved = "the finished proxy couldn't be moved into place";
/// What the movie's file is, when it has no picture to convert.
inline constexpr const char* emptyFile = "the movie file is empty";
inline constexpr const char* noPicture = "the movie file has no picture";
inline constexpr const char* notAMovie = "the file isn't a movie";
inline constexpr const char* indexMissing =
    "the movie file's index is missing, as when a recording stops before it is closed";

/// The frames that a movie shows, from the first's start to the last's end in seconds from its time 0.
struct Frames {
    std::int64_t count = 0;
    double start = 0;
    double end = 0;
};

/// `problem` is what ProxyCache::roomProblem said.
std::string noRoom(std::string_view problem);
/// A finished proxy that doesn't show what its movie shows, which is no fault of the folder.
std::string unlikeItsMovie(const Frames& proxy, const Frames& movie);
std::string ffmpegExit(int status);

/// The error number of a failure that was the folder's fault rather than the movie's.
std::optional<int> folderError(std::string_view failure);

/// Why the movie's file couldn't be read, by the error number of opening it, when it was the file's place or its
/// permissions.
std::optional<std::string> unreadableMovie(int errorNumber);

/// A job's failure text as the user reads it.
std::string words(std::string_view failure);

} // namespace qm::ProxyFailure
