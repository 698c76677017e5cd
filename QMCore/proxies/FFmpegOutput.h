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

/// The first picture stream that isn't a cover, as the program counts and codes it: the one whose size movieInfo()
/// gives.
struct Picture {
    /// Its number among the file's streams, from 0.
    int stream = 0;
    /// Its pixel format, such as "yuv422p10le", and whether that is one of RGB.
    std::string pixels;
    bool rgb = false;
    /// Its colours' matrix, by its number in ISO/IEC 23091-2, when it names one.
    std::optional<int> matrix;
    /// In pixels, before any stretch or turn.
    Size size;

    bool operator==(const Picture&) const = default;
};

std::optional<Picture> picture(std::string_view text);
/// The program read the input as a movie: it names what kind.
bool opened(std::string_view text);
/// It read the input as a still picture, by one of its readers of images, rather than as a movie.
bool readsAStill(std::string_view text);
/// It lists a picture stream other than a cover, whether or not picture() can read the line.
bool listsPicture(std::string_view text);

} // namespace qm::FFmpegDescription
