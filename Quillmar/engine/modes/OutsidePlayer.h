#pragma once

#include "QMCore/follow/EditorSample.h"
#include "QMCore/session/VideoTrackPlacement.h"
#include "QMCore/video/VideoSyncDrive.h"

#include <functional>
#include <optional>

namespace qm {

/// One tick's reading of the editor, for a player other than our own.
struct DriveReading {
    double now = 0;
    /// Its offset + clock is a time on the session's timeline.
    std::optional<EditorSample> sample = std::nullopt;
    bool editorFront = false;
    /// The clip in the editor's tab, between its handles, on the same timeline.
    std::optional<VideoTrackPlacement::Span> clip = std::nullopt;

    /// The drive's answer to it. An editor that comes back to the front also gets its frame back.
    VideoSyncDrive::Actions steer(VideoSyncDrive& drive, bool editorWasFront) const;
};

/// What a picture mode asks of our own picture, which steps aside while another player is driven.
struct OwnPicture {
    /// Conceals it, and gives Pro Tools' video window back if it had taken that one's place.
    std::function<void()> setAside;
    /// Makes or reuses the proxy, and loads it when it is ready.
    std::function<void()> supplyProxy;
    std::function<void()> updatePicture;
    std::function<void()> checkWindowsSoon;
    /// Pro Tools' video window is swapped out for the picture, or a swap either way is under way.
    std::function<bool()> holdsProToolsWindow;
};

} // namespace qm
