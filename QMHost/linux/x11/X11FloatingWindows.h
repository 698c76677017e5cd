#pragma once

#include "QMHost/FloatingWindows.h"
#include "QMHost/Scheduler.h"
#include "QMHost/linux/x11/X11Connection.h"
#include "QMHost/linux/x11/X11PictureScreen.h"

#include <array>

namespace qm::host {

/// A window manager has one layer for all that floats. Levels are kept within it by putting our windows back in order
/// whenever the stacking changes. They are stored on the windows, so that two copies of the application agree.
class X11FloatingWindows final : public FloatingWindows {
public:
    X11FloatingWindows(X11Connection& x, TaskQueue& main);

    void arrange(WindowNumber window, WindowLevel level, WindowBehavior behavior) override;
    void orderFront(WindowNumber window) override;
    void forget(WindowNumber window) override;
    bool putPicture(WindowNumber window, const Picture& picture, PixelRect at,
                    const std::vector<PixelRect>& parts) override;
    std::optional<Picture>
    makePicture(PixelSize size, const std::function<void(std::uint8_t* pixels, int bytesPerRow)>& paint) override;

private:
    struct Arrangement {
        WindowLevel level = 0;
        WindowBehavior behavior = 0;
    };
    struct Stacked {
        xcb_window_t window = 0;
        WindowLevel level = 0;

        bool operator==(const Stacked&) const = default;
    };

    void review();
    std::vector<Stacked> readStacking();
    void restoreLevels();
    void apply(xcb_window_t window, Arrangement arrangement);
    void restack(xcb_window_t window, xcb_stack_mode_t direction);
    void ask(xcb_window_t window, std::string_view request, std::array<std::uint32_t, 5> arguments);

    X11Connection& x;
    X11PictureScreen pictures;
    std::map<WindowNumber, Arrangement> ours;
    /// Bottom to top, as last seen.
    std::vector<Stacked> stacking;
    int timesUnchanged = 0;
    Lifetime lifetime;
    Subscription listening;
};

} // namespace qm::host
