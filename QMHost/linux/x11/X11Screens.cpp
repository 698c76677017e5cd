#include "QMHost/linux/x11/X11Screens.h"

#include "QMCore/support/Collections.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace qm::host {

namespace {

using Monitor = X11Screens::Monitor;

std::string outputName(X11Connection& x, xcb_randr_output_t output) {
    const auto info =
        x.reply(xcb_randr_get_output_info_reply, xcb_randr_get_output_info(x.xcb(), output, XCB_CURRENT_TIME));
    if (!info)
        return {};
    return {reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())), info->name_len};
}

std::vector<Monitor> readMonitors(X11Connection& x) {
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(x.xcb(), &xcb_randr_id);
    if (!randr || !randr->present)
        return {};
    const auto resources = x.reply(xcb_randr_get_screen_resources_current_reply,
                                   xcb_randr_get_screen_resources_current(x.xcb(), x.root()));
    if (!resources)
        return {};
    const std::span modes(xcb_randr_get_screen_resources_current_modes(resources.get()), resources->num_modes);
    const std::span controllers(xcb_randr_get_screen_resources_current_crtcs(resources.get()), resources->num_crtcs);

    std::vector<Monitor> monitors;
    for (const xcb_randr_crtc_t controller : controllers) {
        const auto info =
            x.reply(xcb_randr_get_crtc_info_reply, xcb_randr_get_crtc_info(x.xcb(), controller, XCB_CURRENT_TIME));
        if (!info || info->mode == XCB_NONE || info->num_outputs == 0)
            continue;
        Monitor monitor{{double(info->x), double(info->y), double(info->width), double(info->height)},
                        outputName(x, *xcb_randr_get_crtc_info_outputs(info.get()))};
        const auto* mode = firstWhere(modes, [&](const auto& known) { return known.id == info->mode; });
        if (mode && mode->dot_clock > 0 && mode->htotal > 0 && mode->vtotal > 0)
            monitor.refreshRate = static_cast<int>(std::lround(double(mode->dot_clock) / mode->htotal / mode->vtotal));
        const bool mirror = firstWhere(monitors, [&](const Monitor& other) { return other.pixels == monitor.pixels; });
        if (!mirror)
            monitors.push_back(std::move(monitor));
    }
    return monitors;
}

TopLeftRect readWorkArea(X11Connection& x) {
    const std::size_t desktop = x.number(x.requestProperty(x.root(), "_NET_CURRENT_DESKTOP")).value_or(0);
    const std::vector<std::uint32_t> areas = x.numbers(x.requestProperty(x.root(), "_NET_WORKAREA"));
    if (desktop >= areas.size() / 4)
        return {};
    const std::uint32_t* area = &areas[4 * desktop];
    return {double(area[0]), double(area[1]), double(area[2]), double(area[3])};
}

double distance(TopLeftPoint point, const TopLeftRect& rect) {
    return std::hypot(std::max({rect.minX() - point.x, 0.0, point.x - (rect.maxX() - 1)}),
                      std::max({rect.minY() - point.y, 0.0, point.y - (rect.maxY() - 1)}));
}

} // namespace

X11Screens X11Screens::read(X11Connection& x, double scale) {
    X11Screens screens;
    screens.scale = scale;
    screens.workArea = readWorkArea(x);
    screens.monitors = readMonitors(x);
    if (screens.monitors.empty())
        if (const auto root = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.xcb(), x.root())))
            screens.monitors.push_back({{0, 0, double(root->width), double(root->height)}});
    std::ranges::stable_sort(screens.monitors, {}, [](const Monitor& monitor) { return distance({}, monitor.pixels); });
    return screens;
}

TopLeftPoint X11Screens::cornerNear(TopLeftPoint pixel) const {
    const auto nearest =
        std::ranges::min_element(monitors, {}, [&](const Monitor& monitor) { return distance(pixel, monitor.pixels); });
    return nearest == monitors.end() ? TopLeftPoint{} : nearest->pixels.origin();
}

TopLeftPoint X11Screens::scaledAbout(TopLeftPoint corner, TopLeftPoint pixel) const {
    return {corner.x + (pixel.x - corner.x) / scale, corner.y + (pixel.y - corner.y) / scale};
}

TopLeftPoint X11Screens::inPoints(TopLeftPoint pixel) const {
    return scaledAbout(cornerNear(pixel), pixel);
}

TopLeftRect X11Screens::inPoints(const TopLeftRect& pixels) const {
    const TopLeftPoint origin = scaledAbout(cornerNear(pixels.center()), pixels.origin());
    return {origin.x, origin.y, pixels.width / scale, pixels.height / scale};
}

std::vector<Screen> X11Screens::all() const {
    return mapped(monitors, [&](const Monitor& monitor) {
        const double firstHeight = monitors.front().pixels.height / scale;
        const TopLeftRect visible = monitor.pixels.intersection(workArea).value_or(monitor.pixels);
        return Screen{.frame = flipped(inPoints(monitor.pixels), firstHeight),
                      .visibleFrame = flipped(inPoints(visible), firstHeight),
                      .scale = scale,
                      .name = monitor.name,
                      .refreshRate = monitor.refreshRate};
    });
}

} // namespace qm::host
