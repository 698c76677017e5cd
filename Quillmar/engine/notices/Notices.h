#pragma once

#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/notices/TimedNotice.h"
#include "Quillmar/engine/picture/PicturePresenter.h"

#include <set>

namespace qm {

/// The engine's floating notices: where each goes, and which gives way to which.
class Notices {
public:
    struct Panels {
        NoticePanel& placeBanner;
        NoticePanel& waitBanner;
        NoticePanel& linkBanner;
        NoticePanel& updatesBanner;
    };
    /// What the proxy's wait notice says, and where the user wants it.
    struct Wait {
        std::string title;
        std::string detail;
        double width = 0;
        bool underIcon = false;
        bool overVideo = false;
    };

    /// The status item's frame, when it has one.
    std::function<std::optional<BottomLeftRect>()> menuBarIcon;

    Notices(const EngineContext& context, const Panels& panels, const PicturePresenter::Parts& parts,
            const PicturePlace& picturePlace);

    bool anyVisible() const;

    void showLinkNotice();
    void hideLinkNotice(std::string_view reason) { link.hide(reason); }
    /// False when the icon is on no screen.
    bool showUpdatesNote();
    void hideUpdatesNote(std::string_view reason) { updates.hide(reason); }

    /// Once for each proxy folder, and only when no notice on the send is showing.
    void showPlaceNotice(const Path& folder, const std::string& detail);
    /// `again` lets it show once more for its folder.
    void hidePlaceNotice(std::string_view reason, bool again);
    void forgetPlaceNotices() { placeNoticeSaid.clear(); }

    /// Shows or updates it.
    void showWait(const Wait& wait);
    void hideWait();

private:
    std::optional<NoticeSpot> underIcon(double width) const;
    NoticeSpot overPicture(double inset, std::string_view words);
    BottomLeftRect waitArea();
    void makeRoom();

    const EngineContext& context;
    const PictureWindow& window;
    const VideoWindowController& video;
    const PictureModes& modes;
    const PicturePlace& picturePlace;

    TimedNotice place;
    NoticePanel& waitBanner;
    TimedNotice link;
    TimedNotice updates;
    std::set<Path> placeNoticeSaid;
    std::optional<Path> placeNoticeFor;
    /// Pro Tools' video window, which is cheaper to ask about by its number.
    std::optional<host::WindowNumber> waitAvidID;
};

} // namespace qm
