#pragma once

#include "Quillmar/engine/modes/ProToolsVideoMode.h"
#include "Quillmar/engine/modes/VideoSyncMode.h"

namespace qm {

/// The two players that can show the picture in place of our own window.
class PictureModes {
public:
    PictureModes(const EngineContext& context, const ProToolsVideoMode::Sources& sources, const OwnPicture& picture)
        : videoSync(context, sources.mapped, picture), proToolsVideo(context, sources, picture),
          settings(context.settings) {}

    VideoSyncMode videoSync;
    ProToolsVideoMode proToolsVideo;

    bool anyDriving() const { return videoSync.isDriving() || proToolsVideo.isDriving(); }
    /// A send would be shown in our own window, from a proxy.
    bool ownPictureInUse() const {
        return !proToolsVideo.isChosen() && !(settings.driveVideoSync && videoSync.videoSyncPresent());
    }

private:
    const AppSettings& settings;
};

} // namespace qm
