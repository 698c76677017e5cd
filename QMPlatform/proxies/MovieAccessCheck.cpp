/*
 * Turns attempts to open a file or list a folder into error numbers, and lets MovieAccess judge
 * which of them are refusals and what place a path belongs to. Files are reached by their host
 * path, while places are compared by canonical path.
 */
#include "QMPlatform/proxies/MovieAccessCheck.h"

#include "QMCore/support/Posix.h"
#include "QMCore/support/Text.h"

namespace qm {
namespace {

template <class T>
std::optional<int> errorNumber(const Result<T>& result) {
    if (result)
        return std::nullopt;
    const int number = result.error().posix.value_or(0);
    // A failure without a number must still differ from success, which is the absent value, so it
    // counts as an input/output error.
    return number == 0 ? posix::inputOutput : number;
}

} // namespace

std::optional<int> MovieAccessCheck::openErrno(const Path& file) const {
    return errorNumber(files.openForReading(places.onHost(file)));
}

std::optional<int> MovieAccessCheck::listErrno(const Path& folder) const {
    return errorNumber(files.names(places.onHost(folder)));
}

std::optional<MovieAccess::Place> MovieAccessCheck::refusedPlace(const Path& file) const {
    if (!MovieAccess::refused(openErrno(file)))
        return std::nullopt;
    return place(file);
}

MovieAccess::Place MovieAccessCheck::place(const Path& path) const {
    return MovieAccess::place(places.canonical(path).string(), places.canonical(places.home).string(),
                              volumeIsLocal(path));
}

std::optional<bool> MovieAccessCheck::volumeIsLocal(const Path& path) const {
    const auto pieces = splitDroppingEmpty(places.canonical(path).string(), "/");
    // "/Volumes/Media/a.mov" splits into three pieces, and /Volumes/Media is asked about.
    // "/Volumes" alone names no volume.
    if (pieces.size() < 2 || pieces[0] != "Volumes")
        return std::nullopt;
    return toOptional(files.isOnLocalVolume(places.onHost(Path("/Volumes") / pieces[1])));
}

} // namespace qm
