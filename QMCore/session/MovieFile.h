#pragma once

#include "QMCore/support/Result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Json;
struct VideoTrackPlacement;

/// A video file linked to the session.
struct MovieFile {
    struct Pick;

    /// As Pro Tools reports it: POSIX, or "Volume:folder:name".
    std::string path;
    bool online = false;

    /// Reads an array of objects with "path" and "online".
    static Result<std::vector<MovieFile>> listFromJson(const Json& list);

    std::string posixPath() const;

    /// The video track's movie when it is listed, else the first online, else the first. `user` is the login name.
    static Pick pick(const std::vector<MovieFile>& movies, const std::optional<std::string>& videoTrack,
                     std::string_view user);
    /// `listed`, or the movies known from Pro Tools' log when that is empty. The log hides the user's name, which is
    /// put back to find the files.
    static std::vector<MovieFile> fromTrace(std::vector<MovieFile> listed,
                                            const std::optional<VideoTrackPlacement>& placement, std::string_view home,
                                            std::string_view user,
                                            const std::function<bool(const std::string& path)>& exists);

    bool operator==(const MovieFile&) const = default;
};

struct MovieFile::Pick {
    std::optional<MovieFile> movie;
    bool byTrack = false;

    bool operator==(const Pick&) const = default;
};

} // namespace qm
