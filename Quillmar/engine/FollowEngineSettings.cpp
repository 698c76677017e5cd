/*
 * Turns a change of settings into its effects. update() keeps a copy of the old settings, edits
 * and normalises the new ones, saves them, and hands the copy to the apply methods, which act only
 * on the fields that differ. The movie choices are stored as settings too, so they take the same
 * road through changeMovieChoice(), which then settles which movie is in use.
 */
#include "Quillmar/engine/FollowEngine.h"

#include <fmt/core.h>

namespace qm {
namespace {

// Any value other than off and together reads as the longest clip.
std::string_view words(CompositeViewFollow setting) {
    if (setting == CompositeViewFollow::off)
        return "the picture steps aside";
    return setting == CompositeViewFollow::together ? "followed when every clip starts at the same moment"
                                                    : "follows the longest clip";
}

} // namespace

// The edit may set anything, even values out of range: clamped() brings them in before they are
// saved or used. Listeners are told at the end even when nothing differs.
void FollowEngine::update(const std::function<void(AppSettings&)>& edit) {
    const AppSettings before = settings_;
    edit(settings_);
    settings_ = settings_.clamped();
    // Has to come before save() and the apply methods. If turning one picture mode on turns the
    // other off, both changes are then stored, and applyModes() sees both as differences.
    if (const auto turnedOff = settings_.exclusiveVideo(before))
        context.log("SETTINGS · " + *turnedOff + " turned off: one picture mode at a time");
    settings_.save(context.defaults);

    applyPlacementAndEditors(before);
    applyMovieAndProxy(before);
    applyLooks(before);
    applyModes(before);
    applyFollowChoices(before);
    status.changed();
}

void FollowEngine::applyPlacementAndEditors(const AppSettings& before) {
    if (settings_.placement != before.placement) {
        context.log(settings_.placement == VideoPlacement::front ? "VIDEO · in front"
                                                                 : "VIDEO · behind (modules on top)");
        picture.applyPlacement();
    }
    const auto editors = [](const AppSettings& of) {
        return std::tuple(of.rxEnabled, of.spectraLayersEnabled, of.acousticaEnabled);
    };
    // The three switches are compared as one, so changing two of them in one edit still restarts
    // the watchers once. While Off they are left alone.
    if (editors(settings_) != editors(before) && !status.isOff()) {
        intake.watchers.stopWatchers();
        intake.watchers.startWatchers();
    }
}

void FollowEngine::applyMovieAndProxy(const AppSettings& before) {
    // Where the movie starts decides which clips fall inside it, so the range is checked again for
    // the current send.
    if (settings_.movieStarts != before.movieStarts || settings_.movieStartAuto != before.movieStartAuto) {
        context.log(start.startLine());
        range.checkMovieRange();
    }
    if (settings_.proxyHeight != before.proxyHeight)
        proxyFlow_.ensureProxy();
    if (settings_.proxyPlace != before.proxyPlace || settings_.proxyFolder != before.proxyFolder)
        applyProxyPlaceChange();
}

// What was learned about the old place is forgotten first, so that earlier trials and notices
// don't count against the new one. The place is then applied, its proxies tidied, and a proxy
// ensured there, in this order.
void FollowEngine::applyProxyPlaceChange() {
    const bool withSession = settings_.proxyPlace == ProxyPlace::session;
    proxyFlow_.place.forgetTrials();
    notices_.forgetPlaceNotices();
    if (!withSession)
        session_.forgetSessionFile();
    proxyFlow_.holds.forgetPlace();
    context.log(fmt::format("SETTINGS · proxies kept {}", logWords(settings_.proxyPlace)));
    proxyFlow_.place.applyProxyPlace();
    proxyFlow_.shelf.tidyProxies();
    proxyFlow_.ensureProxy();
    // Only a place beside the session needs the session's movie ahead of a send, and only an idle
    // intake leaves room to ask for it.
    if (withSession && intake.isIdle())
        sessionWatch.primeMovie(true);
}

// Choosing the same folder again changes no setting, so update() would find no difference and do
// nothing. This repeats the needed steps of applyProxyPlaceChange() without it.
void FollowEngine::tryProxyPlaceAgain() {
    proxyFlow_.place.forgetTrials();
    notices_.forgetPlaceNotices();
    context.log("PROXY place · asked again (the folder was chosen in the panel)");
    proxyFlow_.place.applyProxyPlace();
    proxyFlow_.ensureProxy();
}

// The label and the border width are pushed to the window here. The menu bar cue and the handles
// border are only logged.
void FollowEngine::applyLooks(const AppSettings& before) {
    if (settings_.showLabel != before.showLabel) {
        window_.setLabelShown(settings_.showLabel);
        context.log(fmt::format("SETTINGS · label on the picture {}", settings_.showLabel ? "shown" : "hidden"));
    }
    if (settings_.menuBarCue != before.menuBarCue)
        context.log(fmt::format(
            "SETTINGS · menu bar handle cue {}",
            settings_.menuBarCue ? "on (a solid green bar in the clip, a dashed red bar in the handles)" : "off"));
    if (const BorderSize size = settings_.borderSize; size != before.borderSize) {
        window_.setBorder(points(size));
        context.log(fmt::format("SETTINGS · border {} ({:.0f} pt)", rawValue(size), points(size)));
    }
    if (settings_.handlesBorder != before.handlesBorder)
        context.log(fmt::format("SETTINGS · handles border {}", settings_.handlesBorder
                                                                    ? "on (red in handles, green in the clip)"
                                                                    : "off (plain gray)"));
}

void FollowEngine::applyModes(const AppSettings& before) {
    ProToolsVideoMode& proToolsVideo = modes_.proToolsVideo;
    if (settings_.driveVideoSync != before.driveVideoSync) {
        context.log(
            fmt::format("SETTINGS · drive Non-Lethal Video Sync {}",
                        settings_.driveVideoSync
                            ? "on (during a send, Video Sync follows the editor; this app's picture steps aside)"
                            : "off"));
        modes_.videoSync.refreshVideoSync();
    }
    if (const bool on = settings_.proToolsVideo; on != before.proToolsVideo) {
        // The block is asked for only when turning on, so the line for turning off never carries a
        // reason.
        const auto block = on ? proToolsVideo.proToolsVideoBlock() : std::nullopt;
        context.log(
            fmt::format("SETTINGS · Pro Tools' video {}{}",
                        on ? "on (during a send, Pro Tools' own video window follows the editor; no proxy is made)"
                           : "off (the proxy and this app's picture come back)",
                        block ? " · not here: " + *block : ""));
        proToolsVideo.refreshProToolsVideo();
        // No proxy is made while Pro Tools' video is the picture, so going back to this app's
        // picture has to ask for one.
        if (!on)
            proxyFlow_.ensureProxy();
    }
    // replan() is called inside the log line, so removing or moving the line would take the call
    // with it. A send that is already driven keeps its method.
    if (settings_.ptVideoMethod != before.ptVideoMethod)
        context.log(fmt::format("SETTINGS · Pro Tools' video playback: {} · {}{}", title(settings_.ptVideoMethod),
                                proToolsVideo.replan(),
                                proToolsVideo.isDriving() ? " · from the next send (this one keeps its method)" : ""));
    if (settings_.ptVideoWindow != before.ptVideoWindow) {
        context.log(fmt::format("SETTINGS · Pro Tools' video window: {} · {}", title(settings_.ptVideoWindow),
                                proToolsVideo.windowWords()));
        proToolsVideo.keepProToolsVideoOpen();
    }
}

void FollowEngine::applyFollowChoices(const AppSettings& before) {
    if (settings_.anotherAppInFront != before.anotherAppInFront)
        context.log(fmt::format("SETTINGS · when you switch to another app: {}{}", title(settings_.anotherAppInFront),
                                status.isFollowing()
                                    ? " · from your next switch of app (nothing changes while Settings is in front)"
                                    : ""));
    if (settings_.compositeView != before.compositeView) {
        context.log(fmt::format("SETTINGS · RX Composite View: {}", words(settings_.compositeView)));
        // Decided again at once for an RX send that is being followed; for other editors, or with
        // no follow, the new value just waits.
        if (status.followedEditor() == EditorKind::rx)
            run.decideComposite();
    }
}

void FollowEngine::chooseMovie(const std::string& path, std::string_view from) {
    // Picking the movie already in use does nothing, unless a chosen file is what put it there:
    // then the pick still has to replace that choice.
    if (movie.movie() == Path(path) && !movie.chosenFile())
        return;
    context.log(fmt::format("MOVIE · picked by you in {} · {}", from, path));
    // The pick also drops the chosen file. With file F chosen, picking movie M leaves M in
    // moviePicks and no entry in movieFiles under the same key.
    changeMovieChoice([&](AppSettings& settings) {
        settings.moviePicks[movie.choiceKey()] = path;
        settings.movieFiles.erase(movie.choiceKey());
    });
}

void FollowEngine::chooseMovieFile(const Path& file) {
    // Choices are kept by key, so without a session there is nothing to file this one under.
    if (!session_.sessionKey())
        return;
    const std::string path = context.places.canonical(file).string();
    context.log("MOVIE · a file chosen by you (Choose Movie…), whatever Pro Tools links · " + path);
    changeMovieChoice([&](AppSettings& settings) { settings.movieFiles[movie.choiceKey()] = path; });
}

void FollowEngine::useSessionMovie() {
    if (!movie.chosenFile())
        return;
    context.log("MOVIE · back to the session's own movie (the chosen file is let go)");
    // Only the file goes; a movie picked earlier stays in moviePicks.
    changeMovieChoice([&](AppSettings& settings) { settings.movieFiles.erase(movie.choiceKey()); });
}

// settle() comes after update() because it needs the saved choice. The changed() inside update()
// ran before the movie was settled, so listeners are told once more.
void FollowEngine::changeMovieChoice(const std::function<void(AppSettings&)>& edit) {
    update(edit);
    movie.settle();
    status.changed();
}

} // namespace qm
