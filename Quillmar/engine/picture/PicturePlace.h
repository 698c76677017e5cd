#pragma once

#include "QMCore/follow/PictureGeometry.h"
#include "Quillmar/engine/EngineContext.h"

namespace qm {

/// Where the picture opens: where the user put it, else over Pro Tools' video window, else in the middle.
class PicturePlace {
public:
    struct Opening {
        BottomLeftRect frame;
        PictureGeometry::OpenAt reason = PictureGeometry::OpenAt::centered;
    };

    /// The user default that holds the last frame the user gave the picture.
    static constexpr std::string_view frameKey = "PictureFrame";
    /// Points by which two frames may differ and still count as one place.
    static constexpr double slack = 2;

    /// "{{x, y}, {width, height}}"
    static std::string text(const BottomLeftRect& frame);
    static std::optional<BottomLeftRect> parse(std::string_view text);

    explicit PicturePlace(const EngineContext& context) : context(context) {}

    bool placedByUser() const { return placedFrame.has_value(); }
    /// `anchor` is always Pro Tools' video window.
    Opening choose(const std::optional<BottomLeftRect>& anchor) const;
    /// The choice, kept within reach; a remembered frame counts as the user's from now on.
    Opening open(const std::optional<BottomLeftRect>& anchor);
    /// Remembers the frame, or forgets it when it is the anchor's; tells whether it is.
    bool userMoved(const BottomLeftRect& frame, const std::optional<BottomLeftRect>& anchor);
    void reset() { placedFrame.reset(); }

private:
    std::vector<BottomLeftRect> screens() const;

    const EngineContext& context;
    std::optional<BottomLeftRect> placedFrame;
};

} // namespace qm
