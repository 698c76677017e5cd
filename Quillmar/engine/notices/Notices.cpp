/*
 * Finds a spot for each of four floating banners and settles which gives way. The link and wait
 * notices matter more: they clear the updates note and the place notice first, and the place
 * notice stays away while either of them shows. Those two also fall back to a spot over the
 * picture when the menu bar icon can't be used, whereas the other two are then not shown. The wait
 * banner is driven directly and has no timer here; the others are timed notices that log their own
 * coming and going.
 */
#include "Quillmar/engine/notices/Notices.h"

#include "QMCore/model/Updates.h"
#include "QMCore/proxies/ProxyHome.h"
#include "QMCore/proxies/ProxyWait.h"
#include "Quillmar/engine/sends/LinkTrackNotice.h"

#include <fmt/core.h>

namespace qm {
namespace {

// In points. Over Pro Tools' video window a notice keeps clear of the title bar.
constexpr double pictureInset = 12;
constexpr double videoWindowInset = 36;
constexpr double placeNoticeWidth = 500;

constexpr std::string_view wherePictureGoes = "where the picture goes";
constexpr std::string_view anotherNotice = "another notice";

} // namespace

Notices::Notices(const EngineContext& context, const Panels& panels, const PicturePresenter::Parts& parts,
                 const PicturePlace& picturePlace)
    : context(context), window(parts.window), video(parts.video), modes(parts.modes), picturePlace(picturePlace),
      place(context, panels.placeBanner,
            {.name = "PROXY place notice",
             .goneTail = " · the menu and Settings still say it",
             .seconds = ProxyHome::noticeSeconds}),
      waitBanner(panels.waitBanner), link(context, panels.linkBanner,
                                          {.name = "LINK notice",
                                           .goneTail = " · the menu still says it until the next send",
                                           .seconds = LinkTrackNotice::seconds}),
      updates(context, panels.updatesBanner, {.name = "UPDATES note", .seconds = UpdatesNote::seconds}) {}

bool Notices::anyVisible() const {
    return place.isVisible() || waitBanner.isVisible() || link.isVisible() || updates.isVisible();
}

void Notices::showLinkNotice() {
    if (context.status.bypassed()) {
        context.log("LINK notice · not shown under Bypass · the menu says it");
        return;
    }
    const auto spot = underIcon(LinkTrackNotice::width);
    makeRoom();
    link.show(LinkTrackNotice::title, LinkTrackNotice::detail,
              spot ? *spot : overPicture(pictureInset, wherePictureGoes));
}

bool Notices::showUpdatesNote() {
    const auto spot = underIcon(UpdatesNote::width);
    // There is no fallback over the picture: without the icon the note isn't shown, and false
    // tells the caller so.
    if (spot)
        updates.show(UpdatesNote::title, UpdatesNote::detail, *spot, ", once");
    else
        context.log("UPDATES note · the menu bar icon isn't on a screen: not shown, asked again at the next launch");
    return spot.has_value();
}

void Notices::showPlaceNotice(const Path& folder, const std::string& detail) {
    if (placeNoticeSaid.contains(folder) || waitBanner.isVisible() || link.isVisible())
        return;
    const auto spot = underIcon(placeNoticeWidth);
    // Leaves before the folder is marked as said, so a missing icon doesn't cost the folder its
    // one notice.
    if (!spot)
        return;
    placeNoticeSaid.insert(folder);
    placeNoticeFor = folder;
    hideUpdatesNote(anotherNotice);
    place.show(ProxyHome::noticeTitle, detail, *spot, ", once for this folder");
}

void Notices::hidePlaceNotice(std::string_view reason, bool again) {
    // hide() is false when nothing was showing. A notice that ran its full time therefore stays
    // said, and only one cut short here gets another chance.
    if (place.hide(reason) && again && placeNoticeFor)
        placeNoticeSaid.erase(*placeNoticeFor);
}

void Notices::showWait(const Wait& wait) {
    // Tries the icon first if the user wants it there; a missing icon leads to the same choice as
    // not wanting it.
    std::optional<NoticeSpot> spot = wait.underIcon ? underIcon(wait.width) : std::nullopt;
    if (!spot)
        spot = wait.overVideo ? overPicture(videoWindowInset, "over Pro Tools' video window")
                              : overPicture(pictureInset, wherePictureGoes);
    makeRoom();
    // The banner is also updated through this method, so the line is logged only when it first
    // appears, not for each new text.
    if (!waitBanner.isVisible())
        context.log(fmt::format("PROXY notice · {} · {} · {}", wait.title, wait.detail, spot->words));
    waitBanner.show(wait.title, wait.detail, spot->frame, spot->level, spot->behavior);
}

void Notices::hideWait() {
    // Forgets the window's number, so the next wait looks for Pro Tools' video window afresh.
    waitAvidID.reset();
    waitBanner.hide();
}

void Notices::makeRoom() {
    hideUpdatesNote(anotherNotice);
    // Passes true because the place notice is interrupted, not finished: its folder may show it
    // again later.
    hidePlaceNotice(anotherNotice, true);
}

std::optional<NoticeSpot> Notices::underIcon(double width) const {
    // The callback may be unset, may return nothing, or may give a frame whose center lies on no
    // screen; each of these ends in no spot.
    const auto icon = menuBarIcon ? menuBarIcon() : std::nullopt;
    const auto screen = icon ? context.desktop.screenAt(icon->center()) : std::nullopt;
    if (!screen)
        return std::nullopt;
    return NoticeSpot{.frame = ProxyWait::frameBelow(*icon, screen->visibleFrame, width),
                      .level = host::statusWindowLevel,
                      .behavior = PictureWindow::collectionBehavior(true),
                      .words = "under the menu bar icon"};
}

NoticeSpot Notices::overPicture(double inset, std::string_view words) {
    return {.frame = ProxyWait::frameOver(waitArea(), inset),
            .level = PictureWindow::level(context.settings.placement),
            .behavior = PictureWindow::collectionBehavior(window.everyDesktop()),
            .words = words};
}

/// Where the picture is, or would be.
BottomLeftRect Notices::waitArea() {
    // Asks by the remembered number first. If that window no longer gives a frame, a search
    // replaces the number, or clears it when nothing is found.
    std::optional<TopLeftRect> frame = waitAvidID ? video.frame(*waitAvidID) : std::nullopt;
    if (!frame) {
        const auto found = video.avidVideoWindow();
        waitAvidID = found ? std::optional(found->id) : std::nullopt;
        frame = found ? std::optional(found->frame) : std::nullopt;
    }
    const auto theirs = frame ? std::optional(video.appKitFrame(*frame)) : std::nullopt;
    // Their frame is used as it is only while Pro Tools' own video is driven. Otherwise the
    // picture's usual placement decides, with their frame as a hint, or none.
    return theirs && modes.proToolsVideo.isDriving() ? *theirs : picturePlace.choose(theirs).frame;
}

} // namespace qm
