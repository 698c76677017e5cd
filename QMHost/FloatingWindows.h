#pragma once

#include "QMHost/Desktop.h"
#include "QMHost/Player.h"
#include "QMHost/WindowLevel.h"

#include <functional>
#include <optional>
#include <vector>

namespace qm::host {

/// In a window's pixels, from its top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Does for our own always-on-top windows what Qt has no words for. Main queue only.
class FloatingWindows {
public:
    virtual ~FloatingWindows() = default;

    /// Holds from now on, whenever the window shows, until it is forgotten.
    virtual void arrange(WindowNumber window, WindowLevel level, WindowBehavior behavior) = 0;
    /// Puts a showing window on the current desktop and in front of the others of its level, without activating it.
    virtual void orderFront(WindowNumber window) = 0;
    virtual void forget(WindowNumber window) = 0;
    /// Puts parts of a picture onto a showing window straight from its memory, which the screen's server reads itself,
    /// with its top left at `at`; the picture's memory isn't used for another until then. False, having done nothing,
    /// where the picture's memory can't be shared: it is then to be painted as usual.
    virtual bool putPicture(WindowNumber /*window*/, const Picture& /*picture*/, PixelRect /*at*/,
                            const std::vector<PixelRect>& /*parts*/) {
        return false;
    }
    /// A picture of this size for putPicture(), in memory that the screen's server reads itself, with its pixels
    /// painted by `paint` as rows from the top (0xFFRRGGBB). Absent where there is no such memory.
    virtual std::optional<Picture>
    makePicture(PixelSize /*size*/, const std::function<void(std::uint8_t* pixels, int bytesPerRow)>& /*paint*/) {
        return std::nullopt;
    }
};

} // namespace qm::host
