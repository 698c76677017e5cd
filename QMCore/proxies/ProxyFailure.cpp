/*
 * Carries failures as plain text: some functions write it, while folderError() and words()
 * recognise it again by the same prefixes and constants. A changed wording must therefore stay
 * shared between both sides.
 */
#include "QMCore/proxies/ProxyFailure.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Posix.h"

#include <fmt/core.h>

namespace qm::ProxyFailure {
namespace {

constexpr std::string_view noRoomPrefix = "not enough disk space: ";
constexpr std::string_view exitPrefix = "ffmpeg exit ";

} // namespace

std::string noRoom(std::string_view problem) {
    return fmt::format("{}{}", noRoomPrefix, problem);
}

std::string unlikeItsMovie(const Frames& proxy, const Frames& movie) {
    return fmt::format("the finished proxy holds {} of the movie's {} frames, over {:.3f}–{:.3f} s of {:.3f}–{:.3f} s",
                       proxy.count, movie.count, proxy.start, proxy.end, movie.start, movie.end);
}

std::string ffmpegExit(int status) {
    return fmt::format("{}{}", exitPrefix, status);
}

std::optional<int> folderError(std::string_view failure) {
    // The room message is matched by its beginning, because the figures after it vary; the fixed
    // messages must match whole.
    if (failure.starts_with(noRoomPrefix) || failure == stoppedForRoom)
        return posix::noSpace;
    if (failure == notMoved)
        return posix::inputOutput;
    return std::nullopt;
}

std::optional<std::string> unreadableMovie(int errorNumber) {
    switch (errorNumber) {
    case posix::notPermitted:
        return "macOS didn't allow reading the movie";
    case posix::noSuchFile:
        return "the movie file isn't where Pro Tools says it is";
    case posix::permissionDenied:
        return "this Mac's user isn't allowed to read the movie file";
    default:
        return std::nullopt;
    }
}

std::string words(std::string_view failure) {
    // Text without the exit prefix, or without a number after it, is already fit to read and is
    // passed on unchanged.
    const auto status = failure.starts_with(exitPrefix) ? parseInt(failure.substr(exitPrefix.size())) : std::nullopt;
    if (!status)
        return std::string(failure);
    // ffmpeg ends with 256 less the error number.
    const int errorNumber = saturatingSubtract(256, *status);
    // Status 254 gives error 2, a missing file, and 228 gives 28, a full disk. Status 1 gives 255,
    // which matches none and ends in the general sentence.
    if (auto unread = unreadableMovie(errorNumber))
        return *std::move(unread);
    if (errorNumber == posix::noSpace)
        return "the disk is full";
    return fmt::format("the movie couldn't be converted (code {}). Send Log… shows why", *status);
}

} // namespace qm::ProxyFailure
