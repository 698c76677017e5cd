#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/video/ProToolsVideo.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Workspace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// The separate process through which Pro Tools plays its picture. Any thread may ask.
namespace AvidVideoEngine {

inline constexpr std::string_view bundleID = "com.avid.AvidVideoEngine";

Path logFolder(const Path& home);
std::optional<std::string> runningVersion(const host::Workspace& workspace, const host::FileSystem& files);
std::optional<std::string> version(const Path& application, const host::FileSystem& files);
std::optional<Path> newestLog(const Path& folder, const host::FileSystem& files);
/// The card that this part of a log last reports; absent when it reports nothing.
std::optional<ProToolsVideo::VideoCard> card(std::string_view log);

} // namespace AvidVideoEngine

/// Follows one video engine log at a time for the video card, reading each line once. It belongs to one queue.
class AvidVideoCardReader {
public:
    explicit AvidVideoCardReader(const host::FileSystem& files) : files(files) {}

    /// The last card that the log has reported so far.
    ProToolsVideo::VideoCard read(const std::optional<Path>& log);

private:
    std::string newLines() const;

    const host::FileSystem& files;
    std::optional<Path> url;
    /// Always at the start of a line.
    std::int64_t offset = 0;
    ProToolsVideo::VideoCard card;
};

} // namespace qm
