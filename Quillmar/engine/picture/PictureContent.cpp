/*
 * Keeps the player's movie and the two flags that tell whether its picture may be seen. The first
 * take sets both, and a landed seek clears pictureWanted, so isReady turns true only after a load
 * and a seek. A later change of movie leaves the flags alone and covers the window instead, until
 * MovieSwap reports that the seek has completed the switch.
 */
#include "Quillmar/engine/picture/PictureContent.h"

#include "QMCore/proxies/ProxyHome.h"

#include <fmt/core.h>

namespace qm {

MovieSwap::Step PictureContent::take(const Path& proxy) {
    // Before the first load there is no movie to switch from, so the proxy is loaded without
    // asking movieSwap.
    const MovieSwap::Step step = pictureLoaded_ ? movieSwap.proxyReady(proxy, window.movie()) : MovieSwap::Step::load;
    if (step == MovieSwap::Step::nothing)
        return step;
    if (window.movie() != proxy)
        context.log("PICTURE · plays from " + proxy.string());
    window.load(proxy);
    if (!pictureLoaded_) {
        pictureLoaded_ = pictureWanted = true;
        return step;
    }
    window.apply({PauseCommand{}});
    context.log(fmt::format("MOVIE switched · {} {} · shown from the next reading's frame", proxy.name(),
                            step == MovieSwap::Step::load ? "in the player" : "still in the player (switched back)"));
    return step;
}

bool PictureContent::seekLanded() {
    if (movieSwap.seekDone(true)) {
        window.setCovered(false);
        showNotice();
        const auto shown = window.movie();
        context.log("PICTURE · the new movie shows · " + (shown ? shown->name() : "?"));
    }
    // The flag is cleared as it is read, so of two seeks that land in a row only the first returns
    // true.
    return std::exchange(pictureWanted, false);
}

void PictureContent::movieChanged(const std::optional<Path>& movie) {
    if (!movie || !movieSwap.movieChanged(movie->name(), pictureLoaded_))
        return;
    context.log("MOVIE changed during the send · the picture switches to " + movie->name() +
                " at the same place in the timeline once it is prepared · the send stays open");
    window.setCovered(true);
    showNotice();
}

void PictureContent::proxyFailed(const std::string& why) {
    movieSwap.failed(why);
    showNotice();
}

void PictureContent::loadFailed() {
    window.unload();
    reset();
}

void PictureContent::setRangeNotice(std::optional<std::string> notice) {
    rangeNotice_ = std::move(notice);
    showNotice();
}

void PictureContent::release(const Path& homeFolder) {
    const auto proxy = window.movie();
    if (!proxy || !ProxyHome::releasedAtClose(*proxy, homeFolder))
        return;
    window.unload();
    context.log("PICTURE · let go of " + proxy->string() + " (not in Quillmar's own folder: its drive can be ejected)");
}

void PictureContent::reset() {
    pictureLoaded_ = pictureWanted = false;
    // rangeNotice_ isn't cleared with the rest, so showNotice can still show it after a reset.
    movieSwap = {};
    window.setCovered(false);
    showNotice();
}

void PictureContent::showNotice() {
    const auto swapping = movieSwap.notice();
    // A swap's notice takes the place of the range notice, which stays stored and returns when the
    // swap has none.
    window.setNotice(swapping ? swapping : rangeNotice_);
}

} // namespace qm
