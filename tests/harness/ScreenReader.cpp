/*
 * Reads the pixels and the windows of an X display over its own connection. Callers speak in
 * points and the X server in pixels, so grab() multiplies by the scale on the way in and
 * inPoints() divides by it on the way out; the images themselves stay in pixels. All grabs share
 * one memory segment as large as the screen, made at the first of them, and the mutex is held
 * until the pixels are copied out.
 */
#include "tests/harness/ScreenReader.h"

#include "QMCore/support/Text.h"
#include "QMHost/linux/x11/X11Windows.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <fmt/core.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <mutex>

namespace qm::testing {

namespace {

constexpr int bytesPerPixel = 4;

/// Memory that the X server writes pixels into.
class SharedPixels {
public:
    SharedPixels(host::X11Connection& x, QSize size) : x(x), segment(xcb_generate_id(x.xcb())) {
        // A screen of 1920 by 1080 takes 8,294,400 bytes. The std::size_t factor stands first so
        // that the product isn't computed as an int.
        const int id = shmget(IPC_PRIVATE, std::size_t{bytesPerPixel} * size.width() * size.height(), IPC_CREAT | 0600);
        if (id < 0)
            throw std::runtime_error("there is no shared memory for the screen's pixels");
        memory = static_cast<uchar*>(shmat(id, nullptr, SHM_RDONLY));
        // It lasts while it is attached, and so can't be left behind.
        shmctl(id, IPC_RMID, nullptr);
        // Linux lets a segment that is marked for removal still be attached by its id, so the
        // server can join now. The false asks for write access: the server writes, while this
        // process has it mapped for reading.
        xcb_shm_attach(x.xcb(), segment, id, false);
    }
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;
    ~SharedPixels() { shmdt(memory); }

    /// The area must lie on the screen, and the image holds until the next read.
    QImage read(const QRect& area) {
        // The reply carries no pixels; it tells that they are in the segment, from offset 0 on, so
        // the memory mustn't be read before it.
        const auto request = xcb_shm_get_image(x.xcb(), x.root(), area.x(), area.y(), area.width(), area.height(), ~0U,
                                               XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0);
        if (!x.reply(xcb_shm_get_image_reply, request))
            throw std::runtime_error("the screen can't be read");
        return {memory, area.width(), area.height(), QImage::Format_RGB32};
    }

private:
    host::X11Connection& x;
    xcb_shm_seg_t segment;
    const uchar* memory = nullptr;
};

/// X leaves the fourth byte of a pixel undefined, where Qt wants it opaque.
void makeOpaque(QImage& image) {
    // Relabelling changes no pixel, but makes the next line a real conversion, which sets the
    // fourth byte to 255. From RGB32 to RGB32 there would be nothing to convert.
    image.reinterpretAsFormat(QImage::Format_ARGB32);
    image.convertTo(QImage::Format_RGB32);
}

/// Where a window is on the screen, in pixels; empty when it is gone.
QRect placeOf(host::X11Connection& x, xcb_window_t window) {
    // The position in this reply is relative to the parent window, so only the size is used, and
    // the corner comes from translating the window's 0, 0 to the root.
    const auto size = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.xcb(), window));
    const auto corner =
        x.reply(xcb_translate_coordinates_reply, xcb_translate_coordinates(x.xcb(), window, x.root(), 0, 0));
    return size && corner ? QRect(corner->dst_x, corner->dst_y, size->width, size->height) : QRect();
}

// A condition that isn't set lets every window through. The owner's name must be equal, while the
// title need only contain the text.
bool fits(const ShownWindow& window, const WindowQuery& query) {
    return (!query.owner || window.owner == query.owner) && (!query.ownerName || window.ownerName == query.ownerName) &&
           (!query.title || contains(window.title, *query.title));
}

} // namespace

struct ScreenReader::Parts {
    TopLeftRect inPoints(const QRectF& area) const {
        return {area.x() / scale, area.y() / scale, area.width() / scale, area.height() / scale};
    }

    // Must stay ahead of screen, whose initialiser uses the connection, and of pixels, which keeps
    // a reference to it.
    std::unique_ptr<host::X11Connection> x;
    int scale = 1;
    // Read once. It also sets the size of the shared segment, so an area clipped to it fits there.
    QRect screen = placeOf(*x, x->root());
    std::mutex mutex = {};
    std::optional<SharedPixels> pixels = std::nullopt;
};

ScreenReader::ScreenReader(const std::string& display, int scale)
    : parts(new Parts{must(host::X11Connection::open(display)), scale}) {}

ScreenReader::~ScreenReader() = default;

TopLeftRect ScreenReader::bounds() const {
    return parts->inPoints(parts->screen);
}

QImage ScreenReader::grab(TopLeftRect region) {
    const int scale = parts->scale;
    const QRect wanted =
        QRectF(region.x * scale, region.y * scale, region.width * scale, region.height * scale).toRect();
    // The server refuses an area that reaches beyond the screen, so only the visible part is
    // requested.
    const QRect onScreen = wanted.intersected(parts->screen);
    if (onScreen.isEmpty()) {
        QImage black(wanted.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    const std::scoped_lock lock(parts->mutex);
    if (!parts->pixels)
        parts->pixels.emplace(*parts->x, parts->screen.size());
    // For a wanted area of 100 by 100 at x -20, the 80 columns on screen are read, and copy()
    // starts at -20 in that image. It fills the 20 missing columns with zeros, which makeOpaque()
    // turns black, so the result keeps the wanted size.
    QImage image = parts->pixels->read(onScreen).copy(wanted.translated(-onScreen.topLeft()));
    makeOpaque(image);
    return image;
}

QColor ScreenReader::colorAt(TopLeftPoint point) {
    // At scale 2 this grabs 2 by 2 pixels, of which the upper left one counts; a point off the
    // screen is black.
    return grab({point.x, point.y, 1, 1}).pixelColor(0, 0);
}

void ScreenReader::save(const Path& file, std::optional<TopLeftRect> region) {
    must(host::PosixFileSystem().makeFolders(file.parent()));
    if (!grab(region.value_or(bounds())).save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error(file.string() + " can't be written");
}

std::vector<ShownWindow> ScreenReader::windows(const WindowQuery& query) {
    host::X11Connection& x = *parts->x;
    std::vector<ShownWindow> found;
    for (const host::X11Window& window : host::readWindows(x)) {
        const auto& [number, owner, ownerName, frame, layer] = window.info;
        // A window can close after it was listed; placeOf() then gives an empty rectangle, and the
        // window still appears in the result.
        ShownWindow shown{
            {number, owner, ownerName, parts->inPoints({frame.x, frame.y, frame.width, frame.height}), layer},
            x.text(x.requestProperty(number, "_NET_WM_NAME")),
            parts->inPoints(placeOf(x, number))};
        if (fits(shown, query))
            found.push_back(std::move(shown));
    }
    return found;
}

std::optional<ShownWindow> ScreenReader::window(const WindowQuery& query) {
    const std::vector<ShownWindow> found = windows(query);
    return found.empty() ? std::nullopt : std::optional(found.front());
}

ShownWindow ScreenReader::waitForWindow(const WindowQuery& query) {
    std::optional<ShownWindow> found;
    // The condition keeps the window it found, as a second look after the wait might no longer
    // find it.
    if (!eventually([&] { return (found = window(query)).has_value(); }))
        throw std::runtime_error(fmt::format("no window appears (owner {} \"{}\", title \"{}\")",
                                             query.owner.value_or(0), query.ownerName.value_or(""),
                                             query.title.value_or("")));
    return *found;
}

host::WindowNumber ScreenReader::activeWindow() {
    return parts->x->number(parts->x->requestProperty(parts->x->root(), "_NET_ACTIVE_WINDOW")).value_or(0);
}

} // namespace qm::testing
