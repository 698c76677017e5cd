#pragma once

#include "QMCore/proxies/MovieSwap.h"
#include "QMPlatform/follow/PictureWindow.h"
#include "Quillmar/engine/EngineContext.h"

namespace qm {

/// What the picture window holds during a follow: the proxy, a change of movie under way, and the notice over it.
class PictureContent {
public:
    PictureContent(const EngineContext& context, PictureWindow& window) : context(context), window(window) {}

    /// A proxy was loaded for this follow.
    bool pictureLoaded() const { return pictureLoaded_; }
    /// And it no longer waits for a seek to finish, so that no wrong frame is ever seen.
    bool isReady() const { return pictureLoaded_ && !pictureWanted; }
    const std::optional<std::string>& rangeNotice() const { return rangeNotice_; }

    /// Puts a ready proxy in the player, if it is the follow's first or the one that a change of movie waits for.
    MovieSwap::Step take(const Path& proxy);
    void waitForSeek() { pictureWanted = pictureLoaded_; }
    /// A seek to the editor's time has finished. Tells whether the picture waited for it.
    bool seekLanded();
    void movieChanged(const std::optional<Path>& movie);
    void proxyFailed(const std::string& why);
    /// The player can't open what it was given, so there is no picture until another is taken.
    void loadFailed();
    void setRangeNotice(std::optional<std::string> notice);
    /// Unloads a proxy outside our own folder, so that its drive can be ejected.
    void release(const Path& homeFolder);
    void reset();

private:
    void showNotice();

    const EngineContext& context;
    PictureWindow& window;

    bool pictureLoaded_ = false;
    bool pictureWanted = false;
    MovieSwap movieSwap;
    std::optional<std::string> rangeNotice_;
};

} // namespace qm
