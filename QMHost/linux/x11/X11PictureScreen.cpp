#include "QMHost/linux/x11/X11PictureScreen.h"

#include <QGuiApplication>

#include <xcb/xcbext.h>

#include <cstdlib>
#include <utility>

namespace qm::host {
namespace {

/// Whether the server's pixels of this depth are laid out as a picture's.
bool takesPicturesAsTheyAre(xcb_connection_t* connection, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32))
        return false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    return false;
}

/// Qt's, while its application lives.
xcb_connection_t* qtConnection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

/// Qt's, when it shows on an X server that can map our memory.
xcb_connection_t* sharingConnection() {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !xcb_get_extension_data(connection, &xcb_shm_id)->present)
        return nullptr;
    const std::unique_ptr<xcb_shm_query_version_reply_t, decltype(&std::free)> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr), &std::free);
    return version ? connection : nullptr;
}

} // namespace

X11PictureScreen::~X11PictureScreen() {
    // Qt's connection may have gone with its application.
    if (!connection || qtConnection() != connection)
        return;
    // Answers still on their way are the library's to drop, with the connection.
    letGoOfFinished();
    for (const auto& [memory, segment] : attached)
        xcb_shm_detach(connection, segment.segment);
    for (const auto& [depth, context] : contexts)
        xcb_free_gc(connection, context);
    xcb_flush(connection);
}

bool X11PictureScreen::connect() {
    if (!std::exchange(lookedForConnection, true))
        connection = sharingConnection();
    return connection != nullptr && !refused;
}

bool X11PictureScreen::put(xcb_window_t window, const Picture& picture, PixelRect at,
                           const std::vector<PixelRect>& parts) {
    if (!connect() || !picture.memory || picture.bytesPerRow % 4 != 0)
        return false;
    letGoOfFinished();
    const std::optional<xcb_gcontext_t> context = contextFor(window);
    const std::optional<xcb_shm_seg_t> segment = context ? segmentFor(picture.memory) : std::nullopt;
    if (!segment)
        return false;
    const auto rows = static_cast<std::uint16_t>(picture.size.height);
    for (const PixelRect& part : parts)
        xcb_shm_put_image(connection, window, *context, static_cast<std::uint16_t>(picture.bytesPerRow / 4), rows,
                          static_cast<std::uint16_t>(part.x - at.x), static_cast<std::uint16_t>(part.y - at.y),
                          static_cast<std::uint16_t>(part.width), static_cast<std::uint16_t>(part.height),
                          static_cast<std::int16_t>(part.x), static_cast<std::int16_t>(part.y), depths.at(window),
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, *segment, 0);
    inUse.push_back({xcb_get_input_focus(connection).sequence, picture.pixels});
    xcb_flush(connection);
    return true;
}

std::optional<Picture> X11PictureScreen::make(PixelSize size,
                                              const std::function<void(std::uint8_t* pixels, int bytesPerRow)>& paint) {
    if (size.isEmpty() || !connect())
        return std::nullopt;
    const int bytesPerRow = size.width * 4;
    if (!made || madeSize != size) {
        made.emplace(static_cast<std::size_t>(bytesPerRow) * size.height);
        madeSize = size;
    }
    PictureMemory::Block block = made->take();
    if (!block.pixels || !block.memory)
        return std::nullopt;
    paint(block.pixels.get(), bytesPerRow);
    return Picture{size, bytesPerRow, std::move(block.pixels), std::move(block.memory)};
}

std::optional<xcb_shm_seg_t> X11PictureScreen::segmentFor(const std::shared_ptr<const SharedMemory>& memory) {
    for (auto it = attached.begin(); it != attached.end();)
        if (it->second.memory.expired()) {
            xcb_shm_detach(connection, it->second.segment);
            it = attached.erase(it);
        } else {
            ++it;
        }
    if (const auto found = attached.find(memory.get()); found != attached.end())
        return found->second.segment;

    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection, xcb_shm_attach_checked(connection, segment,
                                                                 static_cast<std::uint32_t>(memory->segment), 1)),
            &std::free);
        error) {
        // Having answered it, the server has read every picture before it.
        refused = true;
        letGoOfFinished();
        return std::nullopt;
    }
    attached[memory.get()] = {memory, segment};
    return segment;
}

std::optional<xcb_gcontext_t> X11PictureScreen::contextFor(xcb_window_t window) {
    auto depth = depths.find(window);
    if (depth == depths.end()) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
        if (!geometry)
            return std::nullopt;
        depth = depths.emplace(window, geometry->depth).first;
    }
    if (!takesPicturesAsTheyAre(connection, depth->second))
        return std::nullopt;
    if (const auto found = contexts.find(depth->second); found != contexts.end())
        return found->second;
    const xcb_gcontext_t context = xcb_generate_id(connection);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    contexts[depth->second] = context;
    return context;
}

void X11PictureScreen::letGoOfFinished() {
    while (!inUse.empty()) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection, inUse.front().request, &reply, &error) == 0)
            return;
        std::free(reply);
        std::free(error);
        inUse.pop_front();
    }
}

} // namespace qm::host
