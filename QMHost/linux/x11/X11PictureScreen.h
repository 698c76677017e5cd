#pragma once

#include "QMHost/FloatingWindows.h"
#include "QMHost/portable/media/PictureMemory.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <deque>
#include <map>
#include <optional>

namespace qm::host {

/// Puts pictures onto windows from shared memory, on Qt's own connection, so that they keep their order with what Qt
/// paints. Main queue only.
class X11PictureScreen {
public:
    X11PictureScreen() = default;
    ~X11PictureScreen();
    X11PictureScreen(const X11PictureScreen&) = delete;
    X11PictureScreen& operator=(const X11PictureScreen&) = delete;

    bool put(xcb_window_t window, const Picture& picture, PixelRect at, const std::vector<PixelRect>& parts);
    void forget(xcb_window_t window) { depths.erase(window); }
    /// Null where there is no X server that shares memory.
    std::optional<Picture> make(PixelSize size,
                                const std::function<void(std::uint8_t* pixels, int bytesPerRow)>& paint);

private:
    struct Attached {
        std::weak_ptr<const SharedMemory> memory;
        xcb_shm_seg_t segment = 0;
    };
    /// Its pixels stay untouched until the server has answered a request sent after the picture's.
    struct InUse {
        unsigned int request = 0;
        std::shared_ptr<const std::uint8_t> pixels;
    };

    std::optional<xcb_shm_seg_t> segmentFor(const std::shared_ptr<const SharedMemory>& memory);
    std::optional<xcb_gcontext_t> contextFor(xcb_window_t window);
    void letGoOfFinished();
    bool connect();

    /// Null where there is no X server that shares memory. Qt's comes with its application, which may be later.
    xcb_connection_t* connection = nullptr;
    bool lookedForConnection = false;
    /// A server that can't reach our memory, as over a forwarded connection, refuses each segment; it is offered one.
    bool refused = false;
    std::map<const SharedMemory*, Attached> attached;
    std::map<xcb_window_t, std::uint8_t> depths;
    std::map<std::uint8_t, xcb_gcontext_t> contexts;
    std::deque<InUse> inUse;
    /// For the pictures that are made here, of the size last asked for.
    std::optional<PictureMemory> made;
    PixelSize madeSize;
};

} // namespace qm::host
